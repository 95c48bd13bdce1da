/*
 * Lets a control tell accessibility clients what the program says of it, in place of what the
 * system would say. answerAccessibility() puts a window procedure before the control's own; when
 * WM_GETOBJECT arrives there, accessibleObject() wraps the system's standard object in a
 * ControlAccessible and returns it in the form the message expects. For the control's name,
 * description, value and role that object asks the parent window by message, anew at each
 * question. Whatever the program does not answer goes to the standard object, and whenever no
 * object can be made the control's own procedure handles the message.
 */
#include "win32/accessible.h"

#include <atomic>
#include <string>

// After <windows.h>: the accessibility interfaces.
#include <ole2.h>
#include <oleacc.h>

namespace swaplin::window {
namespace {

// The accessibility libraries, loaded when a screen reader first asks: a
// run that nobody reads (a silent one, most of all) loads none of them.
struct AccessibilityLibrary {
    // decltype takes the signatures from the headers without referring to the functions
    // themselves, so these pointers add no load-time import of the two libraries.
    decltype(&::CreateStdAccessibleObject) createStandard = nullptr;
    decltype(&::LresultFromObject) resultFromObject = nullptr;
    decltype(&::SysAllocStringLen) allocateText = nullptr;
    decltype(&::DispInvoke) invoke = nullptr;

    AccessibilityLibrary() {
        HMODULE oleacc = ::LoadLibraryW(L"oleacc.dll");
        HMODULE oleaut = ::LoadLibraryW(L"oleaut32.dll");
        // With either library absent all four pointers stay null and loaded() is false. The
        // modules are not freed, since the pointers are used for as long as the program runs.
        if (!oleacc || !oleaut) return;
        createStandard = reinterpret_cast<decltype(createStandard)>(
            reinterpret_cast<void*>(::GetProcAddress(oleacc, "CreateStdAccessibleObject")));
        resultFromObject = reinterpret_cast<decltype(resultFromObject)>(
            reinterpret_cast<void*>(::GetProcAddress(oleacc, "LresultFromObject")));
        allocateText = reinterpret_cast<decltype(allocateText)>(
            reinterpret_cast<void*>(::GetProcAddress(oleaut, "SysAllocStringLen")));
        invoke = reinterpret_cast<decltype(invoke)>(reinterpret_cast<void*>(::GetProcAddress(oleaut, "DispInvoke")));
    }
    // All four or nothing: accessibleObject() makes no object unless this holds, which is why the
    // object's methods call the pointers without testing them.
    bool loaded() const { return createStandard && resultFromObject && allocateText && invoke; }
};

// Loaded once, on the window's thread (where WM_GETOBJECT comes), and kept.
const AccessibilityLibrary& accessibilityLibrary() {
    static const AccessibilityLibrary library;
    return library;
}

// What the program says of `control` now, asked of its parent; none where
// the program leaves the control to the standard object, or the control is gone.
std::optional<AccessibleAnswer> currentAnswer(HWND control) {
    // A client can hold the object longer than the control lives; its questions then fall through
    // to the standard object.
    if (!::IsWindow(control)) return std::nullopt;
    AccessibleAnswer answer;
    // SendMessageW returns only after the parent has handled the message, so the address of a
    // local is valid for the parent to fill. A result of 0 means that the parent gave no answer.
    const LRESULT filled = ::SendMessageW(::GetParent(control), kAccessibleAnswerMessage,
                                          static_cast<WPARAM>(::GetDlgCtrlID(control)),
                                          reinterpret_cast<LPARAM>(&answer));
    if (!filled) return std::nullopt;
    return answer;
}

// Clients ask about a control's parts, such as a list's entries, through the same methods with
// another child number. Those questions must reach the standard object, or each entry would be
// read with the control's own name.
bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The caller owns the returned string. An empty text still yields a string, of length 0, so a null
// result means that memory ran out.
HRESULT giveText(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = accessibilityLibrary().allocateText(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// The program's object of one control: the answers the program gives, and
// the standard object for every other question.
class ControlAccessible final : public IAccessible, public IOleWindow {
public:
    // Takes over the caller's reference to `standard` without adding one; the destructor releases
    // it.
    ControlAccessible(HWND control, IAccessible* standard) : control_(control), standard_(standard) {}
    ControlAccessible(const ControlAccessible&) = delete;
    ControlAccessible& operator=(const ControlAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // COM requires the same pointer for each request for IUnknown. The class inherits IUnknown
        // twice, so the casts name the base: IOleWindow has a different address within the object.
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) || IsEqualIID(id, IID_IAccessible))
            *out = static_cast<IAccessible*>(this);
        else if (IsEqualIID(id, IID_IOleWindow))
            *out = static_cast<IOleWindow*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied first because no member may be read after `delete this`.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IDispatch: the standard object's type information, invoked on this object.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* wrongArgument) override {
        // Invoking through the type information runs this object's own methods, so a client that
        // asks for the name by dispatch number gets the program's answer from get_accName().
        // Passing the call to the standard object would bypass these methods, and is done only
        // when the type information cannot be had.
        ITypeInfo* info = nullptr;
        if (FAILED(standard_->GetTypeInfo(0, locale, &info)) || !info)
            return standard_->Invoke(member, id, locale, flags, parameters, result, exception, wrongArgument);
        const HRESULT invoked = accessibilityLibrary().invoke(static_cast<IAccessible*>(this), info, member, flags,
                                                              parameters, result, exception, wrongArgument);
        // GetTypeInfo() handed over a reference, which is given back whether or not the call
        // succeeded.
        info->Release();
        return invoked;
    }

    // IAccessible: the program's answers about the control itself.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Any answer from the program settles the name, even an empty one; the description, by
        // contrast, counts only when it has text.
        if (isSelf(child))
            if (const auto answer = currentAnswer(control_)) return giveText(answer->name, name);
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (isSelf(child))
            if (const auto answer = currentAnswer(control_); answer && !answer->description.empty())
                return giveText(answer->description, description);
        return standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        // The value is optional: one that is set but empty is given as an empty string, while one
        // not set leaves the question to the standard object.
        if (isSelf(child))
            if (const auto answer = currentAnswer(control_); answer && answer->value)
                return giveText(*answer->value, value);
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        // Picture is the one role replaced here; with any other the standard object names the
        // role. A null `role` also goes there, so the lines below can write to it.
        if (isSelf(child) && role)
            if (const auto answer = currentAnswer(control_); answer && answer->role == AccessibleRole::Picture) {
                role->vt = VT_I4;
                role->lVal = ROLE_SYSTEM_GRAPHIC;
                return S_OK;
            }
        return standard_->get_accRole(child, role);
    }

    // IAccessible: the standard object's answers.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return standard_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return standard_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return standard_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

    // IOleWindow: the control the object stands for.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (!window) return E_POINTER;
        *window = control_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

private:
    // Private, so that the object can be neither a local nor deleted from outside: it ends through
    // Release().
    ~ControlAccessible() { standard_->Release(); }

    // Starts at 1, the reference of whoever created the object.
    std::atomic<ULONG> references_{1};
    HWND control_;
    IAccessible* standard_;
};

// The control's own window procedure, kept while the program's stands before it.
constexpr wchar_t kControlProcedure[] = L"Swaplin.ControlProcedure";

// Stands before the control's own procedure, and passes on each message it does not answer itself.
LRESULT CALLBACK controlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read before WM_NCDESTROY removes the property below, so that this last message still reaches
    // the control's own procedure.
    const auto own = reinterpret_cast<WNDPROC>(::GetPropW(control, kControlProcedure));
    if (message == WM_GETOBJECT)
        if (const auto object = accessibleObject(control, wParam, lParam)) return *object;
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
        ::RemovePropW(control, kControlProcedure);
    }
    // CallWindowProcW rather than a direct call: the value GetWindowLongPtrW returns may be a
    // handle that only this function can resolve.
    return own ? ::CallWindowProcW(own, control, message, wParam, lParam)
               : ::DefWindowProcW(control, message, wParam, lParam);
}

}  // namespace

void answerAccessibility(HWND control) {
    // A second call for the same control must do nothing: it would store controlProcedure as the
    // control's own procedure, which would then call itself without end.
    if (!control || ::GetPropW(control, kControlProcedure)) return;
    const LONG_PTR own = ::GetWindowLongPtrW(control, GWLP_WNDPROC);
    // The property is stored before the procedure is exchanged, so controlProcedure finds it from
    // its first message on. If it cannot be stored, the control keeps its procedure unchanged.
    if (!own || !::SetPropW(control, kControlProcedure, reinterpret_cast<HANDLE>(own))) return;
    ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(controlProcedure));
}

// Gives the result to return for WM_GETOBJECT, or none when the message is to be handled as usual.
// OBJID_CLIENT is -4, so an lParam of 0xFFFFFFFC matches whether or not it was sign-extended to 64
// bits. Requests for other objects leave before the libraries are loaded.
std::optional<LRESULT> accessibleObject(HWND window, WPARAM wParam, LPARAM lParam) {
    // The object identifier is a 32-bit value, whatever the width of lParam.
    if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return std::nullopt;
    const AccessibilityLibrary& library = accessibilityLibrary();
    if (!library.loaded()) return std::nullopt;
    IAccessible* standard = nullptr;
    // On success `standard` carries a reference, which passes to the ControlAccessible made below.
    if (FAILED(library.createStandard(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard))) ||
        !standard)
        return std::nullopt;
    auto* object = new ControlAccessible(window, standard);
    const LRESULT result = library.resultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(object));
    // Drops the creator's reference. The count goes from 1 to at least 2 when the result takes
    // hold of the object, and this leaves the result's share. Had the call failed, it would go
    // from 1 to 0, destroying the object and releasing the standard one.
    object->Release();  // the result holds its own reference
    // The result carries either the answer or an error code, told apart by the sign of its low 32
    // bits, hence the cast.
    if (FAILED(static_cast<HRESULT>(result))) return std::nullopt;
    return result;
}

}  // namespace swaplin::window
