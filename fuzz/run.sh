#!/usr/bin/env bash
# Builds the packet-reader fuzzer (also the client's reading, the room service on lanes, the handshake guard, a listening transport's batched read, the acknowledgement hold and the direct datagrams) with clang in its own folder and runs it for a bounded time
# on the committed corpus. Exits non-zero when the fuzzer finds a crash.
#   fuzz/run.sh [seconds]        (default 30; VX_FUZZ_BUILD sets the build folder)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VX_FUZZ_BUILD:-$ROOT/build/fuzz}"
SECONDS_TO_RUN="${1:-30}"
CXX="${CXX_FUZZ:-clang++}"
mkdir -p "$BUILD/gen/net/protocol" "$BUILD/obj" "$BUILD/work"

flatc --cpp --scoped-enums -o "$BUILD/gen/net/protocol" "$ROOT/net/protocol/Wire.fbs"

FLAGS=(-std=c++20 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
       -I"$ROOT" -I"$BUILD/gen")
OBJS=()
for src in "$ROOT"/net/protocol/*.cpp "$ROOT"/net/client/*.cpp "$ROOT"/net/transport/HandshakeGuard.cpp \
           "$ROOT"/net/transport/SecureRandom.cpp "$ROOT"/net/transport/EnetTransport.cpp \
           "$ROOT"/net/transport/SocketBatch.cpp "$ROOT"/net/transport/PassPool.cpp \
           "$ROOT"/net/transport/AckHold.cpp "$ROOT"/net/transport/EnetWire.cpp \
           "$ROOT"/net/transport/DirectPath.cpp "$ROOT"/net/transport/SipHash.cpp \
           "$ROOT"/net/server/RoomService.cpp "$ROOT"/net/server/Room.cpp \
           "$ROOT"/net/server/EventCache.cpp "$ROOT"/net/server/RateLimiter.cpp \
           "$ROOT"/net/server/PeerText.cpp; do
  obj="$BUILD/obj/$(basename "$src" .cpp).o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ "$ROOT/net/protocol/Wire.fbs" -nt "$obj" ]; then
    "$CXX" "${FLAGS[@]}" -c "$src" -o "$obj" &
  fi
  OBJS+=("$obj")
done
wait
"$CXX" "${FLAGS[@]}" -fsanitize=fuzzer "$ROOT/fuzz/PacketReaderFuzz.cpp" "${OBJS[@]}" \
  $(pkg-config --libs libenet) -o "$BUILD/packet_reader_fuzz"

# New inputs go to the work folder; the committed corpus is only read.
"$BUILD/packet_reader_fuzz" "$BUILD/work" "$ROOT/fuzz/corpus" \
  -max_total_time="$SECONDS_TO_RUN" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$BUILD/" -print_final_stats=1
