; The Windows installer, built by cmake/packages.cmake with makensis. The build
; gives, with -D: VERSION (1.0.0.0), PROGRAM_EXE, ICON and OUTFILE, and
; SIGN_COMMAND when the packages are signed: a command that signs the file named
; after it in place.
Unicode true
; The program is 64-bit, and so is the Wine the tests run it in.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma
AllowSkipFiles off

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT "琥柚星截图软件工具V1.0"
!define PUBLISHER "琥柚星"
!define EXE_NAME "huyouxing-screenshot.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\HuyouxingScreenshot"
!define START_MENU_LINK "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT}"
BrandingText "${PRODUCT}"
; The download page's name ends in -setup.exe; the manifest's asInvoker
; already keeps Windows from treating it as an old installer.
!pragma warning disable 9000
OutFile "${OUTFILE}"
; Per user, so no administrator rights are needed; an earlier install is
; found through its uninstall entry and replaced where it is.
!define DEFAULT_FOLDER "$LOCALAPPDATA\Programs\琥柚星截图软件工具"
InstallDir "${DEFAULT_FOLDER}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

!ifdef SIGN_COMMAND
; The uninstaller is signed before it is packed into the installer, the
; installer once it is written.
!uninstfinalize `${SIGN_COMMAND} "%1"` = 0
!finalize `${SIGN_COMMAND} "%1"` = 0
!endif

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE_NAME}"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveDirectoryPage
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"

Var desktopLink

; A running exe cannot be opened for writing, so this tells whether the
; program runs from $INSTDIR. Nothing is replaced or removed while it does:
; the user closes it and retries, or the run stops (always, when silent).
!macro ENSURE_PROGRAM_CLOSED prefix
Function ${prefix}EnsureProgramClosed
    ${IfNot} ${FileExists} "$INSTDIR\${EXE_NAME}"
        Return
    ${EndIf}
    try:
    ClearErrors
    FileOpen $0 "$INSTDIR\${EXE_NAME}" a
    ${If} ${Errors}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "${PRODUCT} 正在运行。$\r$\n请先关闭它，再点“重试”；点“取消”则不做任何改动并退出。" \
            /SD IDCANCEL IDRETRY try
        DetailPrint "${PRODUCT} 正在运行，未做任何改动。"
        SetErrorLevel 3
        Quit
    ${EndIf}
    FileClose $0
FunctionEnd
!macroend
!insertmacro ENSURE_PROGRAM_CLOSED ""
!insertmacro ENSURE_PROGRAM_CLOSED "un."

Var folderWritable

; Whether a file can be made in $INSTDIR: sets $folderWritable to 1 or 0. The
; folder is made for the trial (the install makes it again) and removed with
; the folders above it that it needed, so a refused folder leaves nothing.
Function TryWritingTheFolder
    StrCpy $folderWritable 0
    ; $2: the outermost missing folder of $INSTDIR below a drive's root, if any;
    ; the walk stops at anything that is there, a folder or a file.
    StrCpy $1 "$INSTDIR"
    StrCpy $2 ""
    ${Do}
        ${IfThen} ${FileExists} "$1\*.*" ${|} ${ExitDo} ${|}
        ${IfThen} ${FileExists} "$1" ${|} ${ExitDo} ${|}
        StrLen $3 "$1"
        ${IfThen} $3 <= 3 ${|} ${ExitDo} ${|}
        StrCpy $2 "$1"
        ${GetParent} "$1" $1
    ${Loop}
    ClearErrors
    CreateDirectory "$INSTDIR"
    ${IfNot} ${Errors}
        ; Wine names a file here even when it could not make it, so the file
        ; itself is looked for.
        GetTempFileName $0 "$INSTDIR"
        ${If} $0 != ""
        ${AndIf} ${FileExists} "$0"
            Delete "$0"
            StrCpy $folderWritable 1
        ${EndIf}
    ${EndIf}
    ${If} $2 != ""
        RMDir /r "$2"
    ${EndIf}
FunctionEnd

!define FOLDER_REFUSED_TEXT \
    "无法在这个文件夹中写入文件：$\r$\n$INSTDIR$\r$\n$\r$\n本程序只为您自己安装，不需要管理员权限，所以不能装进 C:\Program Files 这类只有管理员才能写入的文件夹。$\r$\n请另选一个您能写入的文件夹，例如：$\r$\n${DEFAULT_FOLDER}"

; The folder page lets the user on only to a folder the install can write.
Function LeaveDirectoryPage
    Call TryWritingTheFolder
    ${If} $folderWritable != 1
        MessageBox MB_OK|MB_ICONEXCLAMATION "${FOLDER_REFUSED_TEXT}"
        Abort
    ${EndIf}
FunctionEnd

; A silent install has no folder page: it stops before writing anything.
Function .onInit
    ${If} ${Silent}
        Call TryWritingTheFolder
        ${If} $folderWritable != 1
            SetErrorLevel 4
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

Section "${PRODUCT}" SectionProgram
    SectionIn RO
    Call EnsureProgramClosed
    SetOutPath "$INSTDIR"
    File "/oname=${EXE_NAME}" "${PROGRAM_EXE}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    CreateShortcut "${START_MENU_LINK}" "$INSTDIR\${EXE_NAME}" "" "$INSTDIR\${EXE_NAME}" 0
SectionEnd

Section "桌面快捷方式" SectionDesktop
    StrCpy $desktopLink "$DESKTOP\${PRODUCT}.lnk"
    CreateShortcut "$desktopLink" "$INSTDIR\${EXE_NAME}" "" "$INSTDIR\${EXE_NAME}" 0
SectionEnd

; Last, so that the entry appears only once everything it lists is in place.
Section "-UninstallEntry"
    ; A desktop shortcut of an earlier install that the user no longer wants.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "DesktopShortcut"
    ${If} $0 != ""
    ${AndIf} $0 != $desktopLink
        Delete "$0"
    ${EndIf}
    ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE_NAME},0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DesktopShortcut" "$desktopLink"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgram} "程序本身和开始菜单中的快捷方式。"
    !insertmacro MUI_DESCRIPTION_TEXT ${SectionDesktop} "在桌面上放一个快捷方式。"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Removes exactly what the installer put there; the folder goes only when
; nothing else, such as a picture the user saved into it, is left.
Section "Uninstall"
    Call un.EnsureProgramClosed
    Delete "$INSTDIR\${EXE_NAME}"
    Delete "${START_MENU_LINK}"
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "DesktopShortcut"
    ${If} $0 != ""
        Delete "$0"
    ${EndIf}
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
