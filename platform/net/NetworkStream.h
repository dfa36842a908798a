// NetworkStream: the observed state of one view for one tick, written in order by the owner and
// read back in the same order by everyone else.
#pragma once

#include <string>

#include "platform/net/NetValue.h"

namespace vx {

class NetworkStream {
public:
    // A stream to write into.
    NetworkStream() = default;
    // A stream to read what arrived; `network` resolves players and may be null.
    NetworkStream(NetValueArray received, const Network* network)
        : writing_(false), values_(std::move(received)), network_(network) {}

    bool isWriting() const { return writing_; }
    bool isReading() const { return !writing_; }

    template <class T>
    void SendNext(const T& value) {
        values_.push_back(ToNetValue(value));
    }
    // The next value when it has type T; otherwise T{} and the stream remembers the fault.
    template <class T>
    T ReceiveNext() {
        T out{};
        TryReceive(out);
        return out;
    }
    // Writes `value` on the owner, reads into it elsewhere; a missing or mistyped value leaves
    // it unchanged.
    template <class T>
    void Serialize(T& value) {
        if (writing_)
            SendNext(value);
        else
            TryReceive(value);
    }

    int Count() const { return static_cast<int>(values_.size()); }
    int Remaining() const { return Count() - static_cast<int>(next_); }
    const NetValueArray& values() const { return values_; }
    // The first read that did not fit, for the log; empty when every read fitted.
    const std::string& error() const { return error_; }

private:
    template <class T>
    bool TryReceive(T& out) {
        if (next_ >= values_.size()) return Fail(NetCodec<T>::kName, nullptr, next_ + 1);
        const NetValue& v = values_[next_++];
        return NetCodec<T>::From(v, out, network_) || Fail(NetCodec<T>::kName, &v, next_);
    }
    // `position` counts from 1, as a reader of the log would.
    bool Fail(const char* wanted, const NetValue* got, std::size_t position);

    bool writing_ = true;
    NetValueArray values_;
    std::size_t next_ = 0;
    const Network* network_ = nullptr;
    std::string error_;
};

}  // namespace vx
