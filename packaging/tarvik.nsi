; Tarvik's installer and uninstaller. The build (target release_package) runs
;   makensis -INPUTCHARSET UTF8 -DVERSION=2.0.0.5 -DARCH=x86|amd64 -DFILES_NSH=<files.nsh> -DOUTFILE=<setup.exe>
; where files.nsh, made from packaging/files.txt, installs and deletes the shipped files.
;
; Silent use: "setup.exe /S [/D=<folder>]" installs; "uninstall.exe /S" removes the program and keeps the
; user's tasks.xml and games.xml, "uninstall.exe /S /DELETEUSERDATA" removes those as well. While Tarvik runs,
; a silent install ends with exit code 2 and a silent uninstall removes nothing.

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef ARCH
  !error "ARCH is not defined"
!endif
!ifndef FILES_NSH
  !error "FILES_NSH is not defined"
!endif
!ifndef OUTFILE
  !error "OUTFILE is not defined"
!endif

Unicode true
!if "${ARCH}" == "amd64"
  Target amd64-unicode
!else
  Target x86-unicode
!endif

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include "${FILES_NSH}"

!define PRODUCT "Tarvik"
!define PRODUCT_TITLE "Tarvik 系统安全与维护工具箱"
!define PUBLISHER "Tarvik"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvik"
; The program's auto-start value (its "随系统启动" menu item writes it).
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "ZRWMU"
!define MENU_FOLDER "$SMPROGRAMS\Tarvik"

Name "${PRODUCT_TITLE}" "Tarvik"
Caption "${PRODUCT_TITLE} ${VERSION} 安装"
UninstallCaption "${PRODUCT_TITLE} ${VERSION} 卸载"
BrandingText "Tarvik ${VERSION}"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestSupportedOS all
!if "${ARCH}" == "amd64"
  InstallDir "$PROGRAMFILES64\Tarvik"
!else
  InstallDir "$PROGRAMFILES\Tarvik"
!endif
; A new version goes where the earlier one is.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductName" "Tarvik"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT_TITLE} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Tarvik"
VIAddVersionKey /LANG=2052 "OriginalFilename" "tarvik-${VERSION}-setup.exe"

!define MUI_ICON "${__FILEDIR__}/../src/app/res/tarvik.ico"
!define MUI_UNICON "${__FILEDIR__}/../src/app/res/tarvik.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\tarvik.exe"
!define MUI_FINISHPAGE_RUN_TEXT "运行 Tarvik"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

; A running Tarvik holds its files: installing over it or removing it would leave a mix of old and new files or
; a folder that cannot go. Its single-instance mutex "Tarvik" says whether it runs; the user is asked to quit
; it, and a silent run gives up at once (exit code 2).
!macro TARVIK_WAIT_UNTIL_NOT_RUNNING
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Tarvik") p .r0'
    ${IfThen} $0 = 0 ${|} ${ExitDo} ${|}
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Tarvik 正在运行。请先退出 Tarvik，然后点击“重试”。" /SD IDCANCEL IDRETRY +2
    Abort
  ${Loop}
!macroend

Function .onInit
  !if "${ARCH}" == "amd64"
    SetRegView 64
  !endif
  !insertmacro TARVIK_WAIT_UNTIL_NOT_RUNNING
FunctionEnd

Section "Tarvik" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  !insertmacro TARVIK_INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetShellVarContext all
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\Tarvik.lnk" "$INSTDIR\tarvik.exe" "" "$INSTDIR\tarvik.exe" 0
  CreateShortcut "${MENU_FOLDER}\卸载 Tarvik.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_TITLE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tarvik.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size "Programs and Features" shows, in KB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "un.Tarvik" SecUnProgram
  SectionIn RO
  !insertmacro TARVIK_UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"

  SetShellVarContext all
  Delete "${MENU_FOLDER}\Tarvik.lnk"
  Delete "${MENU_FOLDER}\卸载 Tarvik.lnk"
  RMDir "${MENU_FOLDER}"

  ; The auto-start value goes when it starts this copy (its path quoted or not); one naming another copy of
  ; Tarvik stays.
  ReadRegStr $0 HKLM "${RUN_KEY}" "${RUN_VALUE}"
  StrCpy $1 $0 1
  ${If} $1 == '"'
    StrCpy $0 $0 "" 1
  ${EndIf}
  StrLen $1 "$INSTDIR\"
  StrCpy $2 $0 $1
  ${If} $2 == "$INSTDIR\"
    DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.删除定时任务和网游保护的数据 (tasks.xml、games.xml)" SecUserData
  Delete "$INSTDIR\tasks.xml"
  Delete "$INSTDIR\games.xml"
SectionEnd

; Last: the folder goes only when nothing of the user's is left in it.
Section "-un.Folder"
  RMDir "$INSTDIR"
SectionEnd

Function un.onInit
  !if "${ARCH}" == "amd64"
    SetRegView 64
  !endif
  !insertmacro TARVIK_WAIT_UNTIL_NOT_RUNNING
  ; The user's own files go only when asked: ticked on the components page, or /DELETEUSERDATA when silent.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DELETEUSERDATA" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecUserData} ${SF_SELECTED}
  ${EndIf}
FunctionEnd
