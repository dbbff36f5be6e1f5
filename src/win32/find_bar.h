// The find bar on Win32 ("fra_Find"): a child window holding the field
// "txt_Find" (an EDIT) and the note "lbl_FindNote" (a STATIC) side by side.
// Each change of the field's text and Esc in it go to the callbacks; the
// form decides the rest.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "win32/wnd.h"

namespace sorvane::win32 {

class FindBarWidget : public Wnd {
 public:
  // A hidden child `id` of `parent`; the field and the note in `font`
  // (which must outlive it). `onChange` gets the field's text (UTF-8) after
  // each change, `onEscape` runs on Esc in the field.
  FindBarWidget(HWND parent, int id, HFONT font, std::function<void(const std::string&)> onChange,
                std::function<void()> onEscape);

  HWND Field() const { return field_; }
  HWND Note() const { return note_; }
  // Sets the field's text: the change goes to onChange as a typed one.
  void SetText(const std::string& text);
  // The note's text; an error is drawn in red.
  void SetNote(const std::string& text, bool isError);
  bool NoteIsError() const { return noteIsError_; }

 protected:
  bool OnSize(UINT type, int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
  HBRUSH OnControlColour(HDC dc, HWND control) override;
  bool OnSetFont(HFONT font, bool redraw) override;

 private:
  static LRESULT CALLBACK FieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR self);

  HWND field_ = nullptr;
  HWND note_ = nullptr;
  std::function<void(const std::string&)> onChange_;
  std::function<void()> onEscape_;
  bool noteIsError_ = false;
};

}  // namespace sorvane::win32
