; Sorvane for Windows: sorvane.exe, sorvane-list.exe and sorvane-queue.exe, a Start-menu
; shortcut and an uninstaller, with Sorvane's licence (Licence.txt) and the
; notices of what the programs link statically (Third-party notices.txt)
; beside them. Installs for all users when run with administrator rights,
; else for the current user. Its one page shows the MIT licence, which asks
; for no consent: its button is Install, and /S skips it.
; makensis -DVERSION=x.y -DBINDIR=<folder with the .exe> -DOUTFILE=<setup.exe>
;          [-DPROGRAMS64] sorvane.nsi
; PROGRAMS64: the programs are 64-bit. The installer itself is a 32-bit
; program either way, so that on 32-bit Windows it starts and can say that
; these programs need 64-bit Windows.

Unicode true
SetCompressor /SOLID lzma
Target x86-unicode

!ifndef VERSION
  !define VERSION "0.0"
!endif
!ifndef BINDIR
  !error "BINDIR must name the folder that holds sorvane.exe, sorvane-list.exe and sorvane-queue.exe"
!endif
!ifndef OUTFILE
  !define OUTFILE "Sorvane-Setup-${VERSION}.exe"
!endif

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_INSTALLMODE_INSTDIR "Sorvane"
!ifdef PROGRAMS64
  !define MULTIUSER_USE_PROGRAMFILES64
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorvane"
!include MultiUser.nsh
!include x64.nsh
!include FileFunc.nsh

; The envelope of sorvane.exe (scripts/make-windows-icon.sh) on the
; installer and the uninstaller; the shortcut takes it from sorvane.exe.
!define ICON "../../data/icons/sorvane.ico"  ; from this folder, where makensis runs
Icon "${ICON}"
UninstallIcon "${ICON}"

Name "Sorvane ${VERSION}"
OutFile "${OUTFILE}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

; The licence and the notices as Windows text (CRLF lines): the licence
; page wants it, and older Notepads show LF-only files as one line. They
; are temporary files, removed at the end of the script.
!tempfile LICENCE_TXT
!tempfile NOTICES_TXT
; makensis turns every backslash of a command into a slash, hence chr(13).
!system `perl -pe 's/$/chr(13)/e' "../../LICENSE" > "${LICENCE_TXT}"` = 0
!system `perl -pe 's/$/chr(13)/e' "third-party-notices.txt" > "${NOTICES_TXT}"` = 0

LicenseData "${LICENCE_TXT}"
LicenseText "Sorvane is free software under the MIT licence." "Install"
SubCaption 0 ": Licence"

Page license
Page instfiles
UninstPage instfiles

Function .onInit
  ; The 64-bit programs do not run on 32-bit Windows: say which installer does.
  !ifdef PROGRAMS64
    ${IfNot} ${RunningX64}
      MessageBox MB_OK|MB_ICONSTOP "This installer is for 64-bit Windows, and this Windows \
        is 32-bit. Please install Sorvane ${VERSION} with its 32-bit installer instead." /SD IDOK
      Abort
    ${EndIf}
  !endif
  !insertmacro MULTIUSER_INIT
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
FunctionEnd

Section "Sorvane"
  SetOutPath "$INSTDIR"
  File "${BINDIR}\sorvane.exe"
  File "${BINDIR}\sorvane-list.exe"
  File "${BINDIR}\sorvane-queue.exe"
  ; Sorvane's licence, and the licences of the libraries linked into the
  ; programs: both go wherever the programs go.
  File "/oname=Licence.txt" "${LICENCE_TXT}"
  File "/oname=Third-party notices.txt" "${NOTICES_TXT}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Sorvane.lnk" "$INSTDIR\sorvane.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Sorvane"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1

  ; What Apps & features shows beside the name.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\sorvane.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Sorvane developers"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Sorvane.lnk"
  Delete "$INSTDIR\sorvane.exe"
  Delete "$INSTDIR\sorvane-list.exe"
  Delete "$INSTDIR\sorvane-queue.exe"
  Delete "$INSTDIR\Licence.txt"
  Delete "$INSTDIR\Third-party notices.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

!delfile "${LICENCE_TXT}"
!delfile "${NOTICES_TXT}"
