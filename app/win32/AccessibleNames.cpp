#include "app/win32/AccessibleNames.h"

#include "platform/WideText.h"

#include <oleacc.h>

#include <memory>
#include <string_view>
#include <utility>

namespace dorvane::win32 {
namespace {

using form::ControlId;

// Interface ids come from __uuidof: MinGW's import library for oleacc gives IID_IAccessible as
// a code thunk, not the id's bytes.
constexpr const char* NamedControlProperty = "DorvaneNamedControl";

BSTR wideString(std::string_view text) {
    const std::wstring wide = platform::wideText(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

struct NamedControl {
    ControlId id;
    WNDPROC originalProcedure;
    std::shared_ptr<const RowTexts> rowTexts;
};

// A COM object goes only through Release, never through a pointer to its interface's destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// The system's accessible object for a control with the name and the row texts put in; every
// other question goes to the system's object.
class NamedAccessible final : public IAccessible {
public:
    NamedAccessible(IAccessible* system, const NamedControl& control) : system_(system), control_(control) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // Children are enumerated by the system's object; nothing else is handed on, so the
        // object that crosses to the screen reader stays this one.
        if (iid == __uuidof(IEnumVARIANT) || iid == __uuidof(IOleWindow)) return system_->QueryInterface(iid, object);
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return system_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return system_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return system_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override {
        return system_->Invoke(id, iid, locale, flags, parameters, result, exception, argumentError);
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!name) return E_POINTER;
        if (isSelf(child)) return answer(form::controlDescription(control_.id).accessibleName, name);
        if (const auto text = rowText(child, RowText::Name)) return answer(*text, name);
        return system_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (!description) return E_POINTER;
        if (const auto text = rowText(child, RowText::Description)) return answer(*text, description);
        return system_->get_accDescription(child, description);
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return system_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return system_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return system_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override { return system_->get_accValue(child, value); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override { return system_->get_accRole(child, role); }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return system_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return system_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return system_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return system_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focused) override { return system_->get_accFocus(focused); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override { return system_->get_accSelection(selected); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return system_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return system_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return system_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return system_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return system_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return system_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return system_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return system_->put_accValue(child, value);
    }

private:
    ~NamedAccessible() { system_->Release(); }

    static bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

    // Children count from 1; row 0 is child 1.
    std::optional<std::string> rowText(const VARIANT& child, RowText what) const {
        if (child.vt != VT_I4 || child.lVal <= 0 || !*control_.rowTexts) return std::nullopt;
        return (*control_.rowTexts)(control_.id, static_cast<int>(child.lVal - 1), what);
    }

    static HRESULT answer(std::string_view text, BSTR* result) {
        *result = wideString(text);
        return *result ? S_OK : E_OUTOFMEMORY;
    }

    IAccessible* system_;
    NamedControl control_;
    ULONG references_ = 1;
};
#pragma GCC diagnostic pop

LRESULT CALLBACK namedControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* control = static_cast<NamedControl*>(GetPropA(window, NamedControlProperty));
    if (!control) return DefWindowProcW(window, message, wParam, lParam);
    const WNDPROC original = control->originalProcedure;
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        IAccessible* system = nullptr;
        if (SUCCEEDED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&system)))) {
            auto* named = new NamedAccessible(system, *control);
            const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, named);
            named->Release();
            return result;
        }
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropA(window, NamedControlProperty);
        delete control;
    }
    return CallWindowProcW(original, window, message, wParam, lParam);
}

}  // namespace

void nameControlsForScreenReaders(const ControlWindows& controls, RowTexts rowTexts) {
    // The accessible objects cross to the screen reader through COM, which this thread needs.
    static const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)com;
    const auto texts = std::make_shared<const RowTexts>(std::move(rowTexts));
    for (const form::ControlDescription& description : form::controlTable()) {
        const HWND window = controls[description.id];
        if (!window || description.accessibleName.empty()) continue;
        auto* control = new NamedControl{description.id, nullptr, texts};
        SetPropA(window, NamedControlProperty, control);
        control->originalProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&namedControlProcedure)));
    }
}

}  // namespace dorvane::win32
