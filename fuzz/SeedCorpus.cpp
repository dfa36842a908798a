// Writes one seed packet per kind of message into a corpus folder for the fuzzer.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "net/protocol/PacketPacker.h"
#include "net/protocol/PacketWriter.h"

using namespace vx::net;

// Encodes fixed sample messages into packet files, in the folder given as the only argument, as
// starting inputs for the fuzzer. The samples are built first and then written in three forms:
// each message alone, all of them in one packet, and a mixed tick that goes through PacketPacker
// instead of PacketWriter. The folder has to exist beforehand, since opening an output stream
// creates a file but no directories.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus dir>\n", argv[0]);
        return 2;
    }
    RoomOptions options;
    options.maxPlayers = 8;
    options.properties = {{"MapName", "Royale"}, {"MaxZombies", std::uint8_t{4}}};
    options.lobbyKeys = {"MapName"};
    options.password = "pw";
    // Covers the value types from empty to a nested array. The call, the instantiate and the
    // states below all share this list, so a type added here reaches each of them.
    const ValueArray values = {Value(),
                               Value(true),
                               Value(std::uint8_t{3}),
                               Value(7),
                               Value(1.5f),
                               Value(2.25),
                               Value("Team_1"),
                               Value(Vec3{1, 2, 3}),
                               Value(Quat{}),
                               Value(PlayerRef{2}),
                               Value(ValueArray{Value(1), Value("x")})};
    // Order matters: a message's position becomes its file number, and the tick below picks the
    // Rpc by its index, 7. Put new messages at the end.
    const std::vector<Message> seeds = {
        Hello{"V2.0", 0, "Player (123) [1]"},
        CreateRoom{"room: DM", options},
        JoinRoom{"room: DM", "pw"},
        RejoinRoom{"room: DM", 2, "0123456789abcdef"},
        SetRoomFlags{false, std::nullopt, std::uint8_t{4}},
        SetRoomProperty{0, {"Team1Score", 3}},
        SetPlayerProperty{0, 2, {"Kills", 1}},
        Rpc{0, 1001, "SyncActualDataRPC", values, RpcTarget::AllViaServer, 0, true, 0},
        Instantiate{
            0, {2001, 2002}, "Characters/Team1/Player1", {1, 2, 3}, {}, 0, values, false, 0},
        Destroy{0, 2001},
        State{0, 2001, values, 0},
        RoomList{true, {{"room: DM", 2, 8, true, true, false, options.properties}}},
        RoomJoined{"room: DM",
                   2,
                   1,
                   false,
                   false,
                   8,
                   true,
                   true,
                   false,
                   "t",
                   {"MapName"},
                   options.properties,
                   {{1, "a", false, {}}, {2, "", true, {{"Kills", 0}}}}},
        Refused{5, Refusal::RoomFull, "room is full"},
        Pong{1.0, 2.0},
    };
    int n = 0;
    for (const auto& m : seeds) {
        const auto bytes = PacketWriter::Encode(1, m);
        // Hello becomes seed-0.bin and Pong seed-14.bin. Binary mode keeps the bytes free of
        // newline translation.
        std::ofstream out(std::string(argv[1]) + "/seed-" + std::to_string(n++) + ".bin",
                          std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    const auto packed = PacketWriter::Encode(9, std::vector<Message>(seeds.begin(), seeds.end()));
    std::ofstream out(std::string(argv[1]) + "/seed-packed.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(packed.data()),
              static_cast<std::streamsize>(packed.size()));
    // A relay's tick: states as one block around a call.
    PacketPacker packer;
    std::vector<EncodedMessage> tick;
    // Each actor gets an object id and time of its own: actor 3 sends object 3001 at 10.03.
    for (int actor = 1; actor <= 4; ++actor)
        tick.push_back(packer.Add(State{actor, actor * 1000 + 1, values, 10.0 + actor * 0.01}));
    tick.push_back(packer.Add(seeds[7]));
    // A state with no values, placed after the call so that states stand on both sides of it. It
    // names object 2001 again, already used by actor 2 above.
    tick.push_back(packer.Add(State{2, 2001, {}, 10.5}));
    std::size_t used = 0;
    // SIZE_MAX lifts the size limit, so length doesn't cut the tick short; `used` is only there
    // because the call needs it.
    const auto block = packer.Pack(3, tick, SIZE_MAX, used);
    std::ofstream blockOut(std::string(argv[1]) + "/seed-state-block.bin", std::ios::binary);
    blockOut.write(reinterpret_cast<const char*>(block.data()),
                   static_cast<std::streamsize>(block.size()));
    return 0;
}
