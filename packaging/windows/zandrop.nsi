; Zandrop's installer for 64-bit Windows, built by scripts/package_windows.sh:
;
;   makensis -DVERSION=1.0.2 -DSTAGE=folder -DOUT_FILE=zandrop-1.0.2-setup.exe zandrop.nsi
;
; STAGE holds zandrop.exe, zandrop-cli.exe, README.txt and LICENSE.txt;
; zandrop.ico is taken from the sources. Installs for all users into
; Program Files, with a Start menu entry, "Open with" for .vox and .hqr (and
; Zandrop as their default program where they have none), and an Apps &
; features entry. /S installs and uninstalls without asking.

!ifndef VERSION | STAGE | OUT_FILE
  !error "define VERSION, STAGE and OUT_FILE with -D"
!endif

; Debian's Wine runs 64-bit programs only, and the programs are 64-bit.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
ManifestSupportedOS Win10

!define APP "Zandrop"
!define PUBLISHER "The Zandrop developers"
!define PROGID "Zandrop.Archive"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zandrop"
; Which extensions this installer made Zandrop the default program for, one
; DWORD value per extension, so that the uninstaller gives back only those.
!define STATE_KEY "Software\Zandrop\Installer"
!define CLASSES "Software\Classes"
; SHCNE_ASSOCCHANGED with SHCNF_IDLIST.
!define SHCNE_ASSOCCHANGED 0x08000000
!define SHCNF_IDLIST 0

Name "${APP}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\${APP}"
RequestExecutionLevel admin
BrandingText "${APP} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${APP} ${VERSION} Setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${__FILEDIR__}\..\..\src\win32\resources\zandrop.ico"
!define MUI_UNICON "${__FILEDIR__}\..\..\src\win32\resources\zandrop.ico"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; Makes Zandrop the default program for extension EXT when no program is
; the default yet (the extension's default value is empty or missing), or when
; Zandrop already is (an earlier install), and remembers that it did.
!macro TakeDefaultIfFree EXT
  ReadRegStr $0 HKCR "${EXT}" ""
  ${If} $0 == ""
  ${OrIf} $0 == "${PROGID}"
    WriteRegStr HKLM "${CLASSES}\${EXT}" "" "${PROGID}"
    WriteRegDWORD HKLM "${STATE_KEY}" "DefaultFor${EXT}" 1
  ${EndIf}
!macroend

; Gives back the default for EXT if this installer took it and Zandrop still
; is the default; always removes Zandrop from the extension's "Open with".
!macro GiveBackExtension EXT
  ReadRegDWORD $0 HKLM "${STATE_KEY}" "DefaultFor${EXT}"
  ReadRegStr $1 HKLM "${CLASSES}\${EXT}" ""
  ${If} $0 == 1
  ${AndIf} $1 == "${PROGID}"
    DeleteRegValue HKLM "${CLASSES}\${EXT}" ""
  ${EndIf}
  DeleteRegValue HKLM "${CLASSES}\${EXT}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKLM "${CLASSES}\${EXT}\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "${CLASSES}\${EXT}"
!macroend

Section "Zandrop"
  SetOutPath "$INSTDIR"
  File "${STAGE}\zandrop.exe"
  File "${STAGE}\zandrop-cli.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\zandrop.exe"

  ; The archive type, and Zandrop as a program that opens it.
  WriteRegStr HKLM "${CLASSES}\${PROGID}" "" "Game archive"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\zandrop.exe,0"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\zandrop.exe" "%1"'
  WriteRegStr HKLM "${CLASSES}\Applications\zandrop.exe" "FriendlyAppName" "${APP}"
  WriteRegStr HKLM "${CLASSES}\Applications\zandrop.exe\DefaultIcon" "" "$INSTDIR\zandrop.exe,0"
  WriteRegStr HKLM "${CLASSES}\Applications\zandrop.exe\shell\open\command" "" \
    '"$INSTDIR\zandrop.exe" "%1"'
  WriteRegStr HKLM "${CLASSES}\Applications\zandrop.exe\SupportedTypes" ".vox" ""
  WriteRegStr HKLM "${CLASSES}\Applications\zandrop.exe\SupportedTypes" ".hqr" ""
  WriteRegNone HKLM "${CLASSES}\.vox\OpenWithProgids" "${PROGID}"
  WriteRegNone HKLM "${CLASSES}\.hqr\OpenWithProgids" "${PROGID}"
  !insertmacro TakeDefaultIfFree ".vox"
  !insertmacro TakeDefaultIfFree ".hqr"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i ${SHCNF_IDLIST}, p 0, p 0)'

  ; Apps & features.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zandrop.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes what the installer made, registry first and the folder last, so
; that whoever waits for the folder to go finds everything else gone too. The
; user's settings under HKCU\Software\Zandrop stay.
Section "Uninstall"
  !insertmacro GiveBackExtension ".vox"
  !insertmacro GiveBackExtension ".hqr"
  DeleteRegKey HKLM "${CLASSES}\${PROGID}"
  DeleteRegKey HKLM "${CLASSES}\Applications\zandrop.exe"
  DeleteRegKey HKLM "${STATE_KEY}"
  DeleteRegKey /ifempty HKLM "Software\Zandrop"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i ${SHCNF_IDLIST}, p 0, p 0)'

  Delete "$SMPROGRAMS\${APP}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  Delete "$INSTDIR\zandrop.exe"
  Delete "$INSTDIR\zandrop-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
