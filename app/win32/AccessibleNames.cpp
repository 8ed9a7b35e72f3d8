/*
 * Gives chosen Win32 controls an accessible object of their own, so that screen readers hear
 * names, row texts and check states the system's standard object cannot supply.
 * nameControlsForScreenReaders subclasses each chosen control: it stores a NamedControl under a
 * window property and puts namedControlProcedure in place of the control's procedure. On each
 * WM_GETOBJECT for the client area, that procedure wraps a fresh standard object in a
 * NamedAccessible. The NamedAccessible answers name, description, value, role, state, child count,
 * shortcut and enumeration questions itself where it can, and forwards everything else. Row texts
 * come from one callback that every NamedControl shares; at WM_NCDESTROY the original procedure is
 * restored and the record freed.
 */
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

// Converts to UTF-16 and allocates a BSTR for the caller to free; a null result means allocation
// failed.
BSTR wideString(std::string_view text) {
    const std::wstring wide = platform::wideText(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// One record per subclassed window, owned through the window property and deleted at WM_NCDESTROY.
// Each NamedAccessible holds a copy, so the shared callback outlives the window for as long as a
// reader keeps an object.
struct NamedControl {
    ControlId id;
    HWND window;
    WNDPROC originalProcedure;
    std::shared_ptr<const RowTexts> rowTexts;
};

// A COM object goes only through Release, never through a pointer to its interface's destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// The child ids 1 to count, for a reader that enumerates a list's rows rather than asking for
// each by number: the system's object for a list that keeps no items has none to give.
class ChildIdEnumerator final : public IEnumVARIANT {
public:
    // Ids run from 1 to count; next is the id the following Next call starts from.
    ChildIdEnumerator(long count, long next) : count_(count), next_(next) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Only these two interfaces are offered; any other leaves the out pointer null.
        if (iid != __uuidof(IUnknown) && iid != __uuidof(IEnumVARIANT)) return E_NOINTERFACE;
        *object = static_cast<IEnumVARIANT*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        // Starts at one reference, which goes to whoever created it; the last Release deletes it.
        if (left == 0) delete this;
        return left;
    }

    // Writes up to wanted VT_I4 ids. For example, with count 3, next 2 and wanted 5, ids 2 and 3
    // are written, given becomes 2, and S_FALSE is returned.
    HRESULT STDMETHODCALLTYPE Next(ULONG wanted, VARIANT* ids, ULONG* given) override {
        if (!ids) return E_POINTER;
        ULONG count = 0;
        for (; count < wanted && next_ <= count_; ++count, ++next_) {
            VariantInit(&ids[count]);
            ids[count].vt = VT_I4;
            ids[count].lVal = next_;
        }
        if (given) *given = count;
        return count == wanted ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG skipped) override {
        // Skipping past the end leaves next beyond count, so later Next calls give nothing. S_OK
        // is returned only while next is at most count + 1, that is, at the end or before it.
        next_ += static_cast<long>(skipped);
        return next_ <= count_ + 1 ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        next_ = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override {
        if (!copy) return E_POINTER;
        *copy = new ChildIdEnumerator(count_, next_);
        return S_OK;
    }

private:
    ~ChildIdEnumerator() = default;

    long count_;
    long next_;
    ULONG references_ = 1;
};

// The system's accessible object for a control with the name and the row texts put in; every
// other question goes to the system's object.
class NamedAccessible final : public IAccessible {
public:
    // Takes over one reference to the system object, which the destructor releases.
    NamedAccessible(IAccessible* system, const NamedControl& control) : system_(system), control_(control) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // For these interfaces this object hands out itself, so readers keep talking to the
        // overrides.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // A list's rows are enumerated here, other children by the system's object; nothing
        // else is handed on, so the object that crosses to the screen reader stays this one.
        if (iid == __uuidof(IEnumVARIANT) && rowCount() >= 0) {
            *object = static_cast<IEnumVARIANT*>(new ChildIdEnumerator(rowCount(), 1));
            return S_OK;
        }
        // Controls without rows get enumeration from the system object, as does IOleWindow. What
        // the caller receives then is the system's interface, not this one.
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
        // A label's own name comes from the callback, asked with row -1, before the table's fixed
        // name.
        if (isSelf(child) && isLabel())
            if (const auto text = selfText(RowText::Name)) return answer(*text, name);
        // Next comes the control table's fixed name for the control itself, then the callback's
        // name for a row child. Otherwise the system object answers.
        const std::string_view tableName = form::controlDescription(control_.id).accessibleName;
        if (isSelf(child) && !tableName.empty()) return answer(tableName, name);
        if (const auto text = rowText(child, RowText::Name)) return answer(*text, name);
        return system_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (!description) return E_POINTER;
        if (const auto text = rowText(child, RowText::Description)) return answer(*text, description);
        return system_->get_accDescription(child, description);
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return system_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        // Lists and the drive box report their live row count. A null pointer, or a control with
        // no rows, goes to the system object.
        if (count && rowCount() >= 0) {
            *count = rowCount();
            return S_OK;
        }
        return system_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return system_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (!value) return E_POINTER;
        // The control's own value comes from the callback when it gives one; children's values
        // always come from the system object.
        if (isSelf(child))
            if (const auto text = selfText(RowText::Value)) return answer(*text, value);
        return system_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        // Any child for which the callback gives a name is reported as a list item.
        if (role && rowText(child, RowText::Name)) {
            VariantInit(role);
            role->vt = VT_I4;
            role->lVal = ROLE_SYSTEM_LISTITEM;
            return S_OK;
        }
        return system_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        // The system object answers first. Only a successful integer state for the check box
        // itself is corrected.
        const HRESULT answered = system_->get_accState(child, state);
        // The check box is drawn by the window, which tells the system's object nothing of its tick.
        if (SUCCEEDED(answered) && state && state->vt == VT_I4 && isSelf(child) &&
            form::controlDescription(control_.id).kind == form::ControlKind::CheckBox) {
            state->lVal &= ~STATE_SYSTEM_CHECKED;
            // The checked bit is cleared, then set again only when the window answers BM_GETCHECK
            // with BST_CHECKED.
            if (SendMessageA(control_.window, BM_GETCHECK, 0, 0) == BST_CHECKED) state->lVal |= STATE_SYSTEM_CHECKED;
        }
        return answered;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return system_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return system_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        // A label's "&" is part of a folder's name, not a key that does anything.
        if (shortcut && isSelf(child) && isLabel()) {
            *shortcut = nullptr;
            // S_FALSE with a null string tells the reader there is no shortcut.
            return S_FALSE;
        }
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
    // Drops the system object's reference taken over at construction.
    ~NamedAccessible() { system_->Release(); }

    // Only an integer CHILDID_SELF means the control itself; any other variant is treated as a
    // child.
    static bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

    // The rows of a list or the drive box, which keep no items the system's object could count;
    // -1 for any other control.
    long rowCount() const {
        // Counted fresh on each call from the window, which holds the rows.
        switch (form::controlDescription(control_.id).kind) {
        case form::ControlKind::DirectoryList:
        case form::ControlKind::FileList: return static_cast<long>(SendMessageA(control_.window, LB_GETCOUNT, 0, 0));
        case form::ControlKind::DriveBox: return static_cast<long>(SendMessageA(control_.window, CB_GETCOUNT, 0, 0));
        default: return -1;
        }
    }

    bool isLabel() const { return form::controlDescription(control_.id).kind == form::ControlKind::Label; }

    std::optional<std::string> selfText(RowText what) const {
        // An empty callback gives no text, so the system object's answer stands.
        if (!*control_.rowTexts) return std::nullopt;
        return (*control_.rowTexts)(control_.id, -1, what);
    }

    // Children count from 1; row 0 is child 1.
    std::optional<std::string> rowText(const VARIANT& child, RowText what) const {
        // Child 3 asks for row 2. Non-integer ids, ids of 0 or less, and an empty callback all
        // give nothing.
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
    // A window without the property, such as one whose record was already removed, gets the
    // default procedure.
    if (!control) return DefWindowProcW(window, message, wParam, lParam);
    // Read before the record can be deleted at WM_NCDESTROY, because the final call below still
    // needs it.
    const WNDPROC original = control->originalProcedure;
    // Only client-area requests are wrapped; other object ids go to the original procedure.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        IAccessible* system = nullptr;
        // If the standard object cannot be made, the request falls through to the original
        // procedure.
        if (SUCCEEDED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&system)))) {
            auto* named = new NamedAccessible(system, *control);
            // LresultFromObject takes its own reference for the reader. Releasing the construction
            // reference leaves the object alive only while the reader holds it.
            const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, named);
            named->Release();
            return result;
        }
    }
    if (message == WM_NCDESTROY) {
        // The original procedure and property are restored before the record is freed, so later
        // messages never reach a deleted record.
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
    // One copy of the callback, shared by every record and every accessible object made from them.
    const auto texts = std::make_shared<const RowTexts>(std::move(rowTexts));
    for (const form::ControlDescription& description : form::controlTable()) {
        const HWND window = controls[description.id];
        // Only controls with a table name, labels and check boxes are wrapped; controls with no
        // window are skipped.
        const bool asked = !description.accessibleName.empty() || description.kind == form::ControlKind::Label ||
                           description.kind == form::ControlKind::CheckBox;
        if (!window || !asked) continue;
        auto* control = new NamedControl{description.id, window, nullptr, texts};
        // The property is set before the procedure is swapped, so the new procedure finds its
        // record from the first message on.
        SetPropA(window, NamedControlProperty, control);
        control->originalProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&namedControlProcedure)));
    }
}

}  // namespace dorvane::win32
