// One owner for a handle of the system (a POSIX descriptor, a Windows HANDLE): closed when
// it goes, moved and never copied. Each system says what its handle is, what stands for
// none, and how one is closed.
#pragma once

#include <utility>

namespace tlv {

template <typename System>
class OwnedHandle {
public:
    using Handle = typename System::Handle;

    OwnedHandle() = default;
    explicit OwnedHandle(Handle handle) : handle_(handle) {}
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, System::none())) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, System::none());
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return System::valid(handle_); }
    Handle release() { return std::exchange(handle_, System::none()); }
    void reset() noexcept {
        if (System::valid(handle_)) System::close(handle_);
        handle_ = System::none();
    }

private:
    Handle handle_ = System::none();
};

}  // namespace tlv
