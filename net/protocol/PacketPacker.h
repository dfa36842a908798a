// Encodes each message once and packs the encoded bytes into packets for many peers.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "net/protocol/Messages.h"

namespace vx::net {

// One encoded message inside a PacketPacker's store; valid until Clear.
struct EncodedMessage {
    std::uint32_t offset = 0;  // where its bytes start in the store
    std::uint32_t size = 0;
    std::uint32_t table = 0;  // its table, counted back from the end of its bytes
    std::uint8_t store = 0;   // which of the packer's two stores holds it
    bool state = false;       // a state's record, packed with its neighbours into a StateBlock
    double serverTime = 0;    // a state record's or a call's time
    // A call or property write keeps its record beside its table: a packet of those only
    // takes the records. Only a call's record has a time of its own.
    bool call = false;
    bool timed = false;
    std::uint32_t recordOffset = 0;
    std::uint32_t recordSize = 0;
};

// A relayed message goes to every recipient as the same bytes: Add encodes it once,
// Pack copies those bytes into each recipient's packet. The packets are ordinary
// wire packets (PacketReader reads them like PacketWriter's). Buffers are kept
// between calls, so a steady relay allocates nothing per message.
//
// With state blocks on, a State is stored as a compact record instead, and each run
// of records in a packet goes out as one StateBlock: about 6 bytes of framing per
// state instead of about 90, which is most of what a player receives. A packet of
// states only, or of calls only, goes as records without FlatBuffers (CompactPacket.h).
class PacketPacker {
public:
    explicit PacketPacker(bool stateBlocks = true);
    ~PacketPacker();
    PacketPacker(const PacketPacker&) = delete;
    PacketPacker& operator=(const PacketPacker&) = delete;

    EncodedMessage Add(const Message& message);
    // Packs from the front while the packet stays within targetBytes (always at
    // least one message); consumed says how many went in. The bytes are valid
    // until the next Pack or Clear.
    std::span<const std::uint8_t> Pack(std::uint32_t seq, std::span<const EncodedMessage> messages,
                                       std::size_t targetBytes, std::size_t& consumed);
    // Forgets every encoded message; the store's memory is kept for reuse.
    void Clear();
    // Forgets what was encoded before the previous Retire and keeps what came since:
    // for senders that flush on a rolling schedule and never hold everything sent.
    void Retire();
    std::size_t StoredBytes() const;

private:
    EncodedMessage AddState(const State& state);
    // How many records from the front go into one block within room bytes.
    std::size_t StateRun(std::span<const EncodedMessage> messages, bool mayBeEmpty,
                         std::size_t room);
    // The run's records into the scratch, times after the earliest, which it returns.
    double Records(std::span<const EncodedMessage> run);
    // Builds the run's block into the packet; returns the bytes it added, about.
    std::size_t PackStates(std::span<const EncodedMessage> run);
    // How many calls and property writes from the front go into a packet of records within
    // targetBytes; 0 when the packet had better be an ordinary one (other messages would
    // share it).
    std::size_t CallRun(std::span<const EncodedMessage> messages, std::size_t targetBytes) const;
    std::span<const std::uint8_t> PackCalls(std::uint32_t seq, std::span<const EncodedMessage> run);
    struct Buffers;
    std::unique_ptr<Buffers> buffers_;
};

}  // namespace vx::net
