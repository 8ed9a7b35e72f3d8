#pragma once

#include "base/OwnedHandle.h"

#include <windows.h>

namespace dorvane::win32 {

struct DeleteGdiObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

// A pen, brush, font or bitmap this program made, deleted when it goes.
template <typename Handle>
class OwnedGdiObject : public OwnedHandle<Handle, DeleteGdiObject> {
public:
    explicit OwnedGdiObject(Handle handle) : OwnedHandle<Handle, DeleteGdiObject>(handle, nullptr, {}) {}
};

// Selects an object into a device context and puts the previous one back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, previous_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace dorvane::win32
