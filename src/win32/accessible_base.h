// What every hand-made MSAA provider of the window shares (COM by hand):
// IUnknown with a count safe on any thread, IDispatch answered "not here"
// (clients call IAccessible's own methods; oleacc's proxy marshals them
// directly), the members a provider may leave out, the parent and the
// whole object's place, and the tie to its window: once Disconnect has
// run (the window is going), every call answers CO_E_OBJNOTCONNECTED and
// touches nothing of the window. Calls on another thread than the window's
// answer RPC_E_WRONG_THREAD. Also: an IEnumVARIANT of child ids computed
// when asked, and the COM apartment the window's thread joins to hand a
// provider out.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <atomic>
#include <functional>
#include <optional>

namespace sorvane::win32 {

class AccessibleBase : public IAccessible {
 public:
  AccessibleBase(const AccessibleBase&) = delete;
  AccessibleBase& operator=(const AccessibleBase&) = delete;

  // Cuts the tie to the window (from its WM_DESTROY or its owner's end) and
  // drops what other processes hold of this object. Idempotent.
  void Disconnect();

  // IUnknown: IUnknown, IDispatch and IAccessible.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch: no type information, no late-bound calls.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                   EXCEPINFO*, UINT*) override;

  // IAccessible members common to every provider here.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 protected:
  // Tied to `window`; the count starts at 1 (the creator's reference).
  explicit AccessibleBase(HWND window);
  virtual ~AccessibleBase() = default;

  // The window, null once disconnected.
  HWND Window() const { return window_; }
  // S_OK when a call may read the window: connected, on the window's thread.
  HRESULT Usable() const;
  // The child id `child` names (VT_I4; CHILDID_SELF is 0), if it is one.
  static std::optional<LONG> ChildIdOf(const VARIANT& child);
  // The window's client area in screen pixels, as accLocation gives it.
  HRESULT ClientLocation(long* left, long* top, long* width, long* height) const;
  // A BSTR of `text` into `out`: S_FALSE and null for no text.
  static HRESULT TextOut(const std::wstring& text, BSTR* out);

 private:
  std::atomic<ULONG> references_{1};
  HWND window_;
  DWORD thread_;
};

// An IEnumVARIANT over `count` child ids (VT_I4), the i-th given by `idAt`,
// which is asked when a client steps there: a selection of a million cells
// costs no memory. `idAt` must hold no reference to the window (the list
// may outlive it). Returned with a count of 1.
IEnumVARIANT* NewChildIdEnum(ULONG count, std::function<LONG(ULONG index)> idAt);

// The COM apartment (single-threaded) the constructing thread joins, left
// again at the end when it was this object that joined it. A provider can
// only be handed out (LresultFromObject) from a thread in an apartment.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool joined_;
};

}  // namespace sorvane::win32
