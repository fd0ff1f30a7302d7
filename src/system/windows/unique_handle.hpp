// Owns one Windows handle and closes it when it goes.
#pragma once

#include <windows.h>

#include "system/owned_handle.hpp"

namespace tlv {

struct WindowsHandle {
    using Handle = HANDLE;
    static HANDLE none() { return INVALID_HANDLE_VALUE; }
    static bool valid(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
    static void close(HANDLE handle) noexcept { CloseHandle(handle); }
};

using UniqueHandle = OwnedHandle<WindowsHandle>;

}  // namespace tlv
