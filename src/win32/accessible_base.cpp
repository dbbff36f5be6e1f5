/*
 * Gives hand-written MSAA providers their shared COM plumbing: a reference count, IDispatch and
 * the optional IAccessible members answered with fixed errors, and a window tie that Usable checks
 * before a member touches the window. Disconnect clears that tie once and cuts remote clients off,
 * after which the gated members answer CO_E_OBJNOTCONNECTED. ChildIdEnum hands out child ids one
 * at a time from a callback, and ComApartment keeps the thread in a single-threaded apartment for
 * its lifetime.
 */
#include "win32/accessible_base.h"

#include <objbase.h>

#include <string>
#include <utility>

namespace sorvane::win32 {

AccessibleBase::AccessibleBase(HWND window)
    : window_(window), thread_(::GetWindowThreadProcessId(window, nullptr)) {}

void AccessibleBase::Disconnect() {
  // A second call returns here, so CoDisconnectObject runs at most once.
  if (window_ == nullptr) return;
  window_ = nullptr;
  // Proxies in other processes let go of their stubs' references now.
  ::CoDisconnectObject(static_cast<IAccessible*>(this), 0);
}

HRESULT AccessibleBase::Usable() const {
  if (window_ == nullptr) return CO_E_OBJNOTCONNECTED;
  if (::GetCurrentThreadId() != thread_) return RPC_E_WRONG_THREAD;
  return S_OK;
}

std::optional<LONG> AccessibleBase::ChildIdOf(const VARIANT& child) {
  // Only VT_I4 is taken: a VT_EMPTY or VT_I2 child yields nullopt.
  if (child.vt != VT_I4) return std::nullopt;
  return child.lVal;
}

HRESULT AccessibleBase::TextOut(const std::wstring& text, BSTR* out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  // Empty text leaves *out null and answers S_FALSE, so the client gets no BSTR to free.
  if (text.empty()) return S_FALSE;
  *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT AccessibleBase::ClientLocation(long* left, long* top, long* width,
                                       long* height) const {
  RECT r{};
  ::GetClientRect(window_, &r);
  ::MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&r), 2);
  *left = r.left;
  *top = r.top;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return S_OK;
}

// ---- IUnknown ---------------------------------------------------------------

HRESULT AccessibleBase::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!::IsEqualIID(riid, IID_IUnknown) && !::IsEqualIID(riid, IID_IDispatch) &&
      !::IsEqualIID(riid, __uuidof(IAccessible)))
    return E_NOINTERFACE;
  *out = static_cast<IAccessible*>(this);
  AddRef();
  return S_OK;
}

ULONG AccessibleBase::AddRef() { return ++references_; }

ULONG AccessibleBase::Release() {
  const ULONG left = --references_;
  // The object deletes itself when the count reaches zero; `left` is taken first, so nothing of
  // the object is read afterwards.
  if (left == 0) delete this;
  return left;
}

// ---- IDispatch --------------------------------------------------------------

HRESULT AccessibleBase::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT AccessibleBase::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT AccessibleBase::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT AccessibleBase::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                               UINT*) {
  return E_NOTIMPL;
}

// ---- IAccessible, the common part -------------------------------------------

// The window's own object, as the system makes it, holds this one.
HRESULT AccessibleBase::get_accParent(IDispatch** parent) {
  if (parent == nullptr) return E_POINTER;
  *parent = nullptr;
  // A disconnected object, or a call on another thread, gets Usable's error with *parent left
  // null.
  if (const HRESULT hr = Usable(); hr != S_OK) return hr;
  return ::CreateStdAccessibleObject(window_, OBJID_WINDOW, IID_IDispatch,
                                     reinterpret_cast<void**>(parent));
}

HRESULT AccessibleBase::get_accHelp(VARIANT, BSTR* help) {
  if (help != nullptr) *help = nullptr;
  // Once usable, this answers DISP_E_MEMBERNOTFOUND, else Usable's error; the out parameter is
  // nulled first either way, and the same pattern holds for the members below.
  return Usable() == S_OK ? DISP_E_MEMBERNOTFOUND : Usable();
}

HRESULT AccessibleBase::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
  if (file != nullptr) *file = nullptr;
  if (topic != nullptr) *topic = 0;
  return Usable() == S_OK ? DISP_E_MEMBERNOTFOUND : Usable();
}

HRESULT AccessibleBase::get_accKeyboardShortcut(VARIANT, BSTR* shortcut) {
  if (shortcut != nullptr) *shortcut = nullptr;
  return Usable() == S_OK ? DISP_E_MEMBERNOTFOUND : Usable();
}

HRESULT AccessibleBase::get_accDefaultAction(VARIANT, BSTR* action) {
  if (action != nullptr) *action = nullptr;
  return Usable() == S_OK ? DISP_E_MEMBERNOTFOUND : Usable();
}

HRESULT AccessibleBase::accDoDefaultAction(VARIANT) {
  return Usable() == S_OK ? DISP_E_MEMBERNOTFOUND : Usable();
}

// Both setters are deprecated in MSAA; nothing here is renamed from outside.
HRESULT AccessibleBase::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT AccessibleBase::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

// ---- The child id list ------------------------------------------------------

namespace {

class ChildIdEnum final : public IEnumVARIANT {
 public:
  ChildIdEnum(ULONG count, std::function<LONG(ULONG)> idAt, ULONG next = 0)
      : count_(count), idAt_(std::move(idAt)), next_(next) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!::IsEqualIID(riid, IID_IUnknown) && !::IsEqualIID(riid, IID_IEnumVARIANT))
      return E_NOINTERFACE;
    *out = static_cast<IEnumVARIANT*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG wanted, VARIANT* items, ULONG* fetched) override {
    // `fetched` may be null only when one item is wanted, as the IEnumVARIANT contract allows.
    if (items == nullptr || (wanted > 1 && fetched == nullptr)) return E_INVALIDARG;
    ULONG given = 0;
    for (; given < wanted && next_ < count_; ++given, ++next_) {
      ::VariantInit(&items[given]);
      items[given].vt = VT_I4;
      items[given].lVal = idAt_(next_);
    }
    if (fetched != nullptr) *fetched = given;
    // Example: 5 ids with next_ at 3 and 4 wanted gives 2 items, *fetched 2 and S_FALSE.
    return given == wanted ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG steps) override {
    // Skip stops at the end: with 5 ids and next_ at 3, Skip(4) lands on 5 and answers S_FALSE.
    const ULONG room = count_ - next_;
    next_ += steps < room ? steps : room;
    return steps <= room ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override {
    if (copy == nullptr) return E_POINTER;
    *copy = new ChildIdEnum(count_, idAt_, next_);
    return S_OK;
  }

 private:
  std::atomic<ULONG> references_{1};
  ULONG count_;
  std::function<LONG(ULONG)> idAt_;
  ULONG next_;
};

}  // namespace

IEnumVARIANT* NewChildIdEnum(ULONG count, std::function<LONG(ULONG index)> idAt) {
  return new ChildIdEnum(count, std::move(idAt));
}

// ---- The apartment ----------------------------------------------------------

// S_FALSE (already in one) also counts and must be balanced; a thread in
// the multi-threaded apartment (RPC_E_CHANGED_MODE) stays there.
ComApartment::ComApartment()
    : joined_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ComApartment::~ComApartment() {
  // Only a constructor whose CoInitializeEx succeeded (S_OK or S_FALSE) is balanced here;
  // RPC_E_CHANGED_MODE leaves nothing to undo.
  if (joined_) ::CoUninitialize();
}

}  // namespace sorvane::win32
