; The Windows installer, per machine: the programs in Program Files, the agent started at each user's
; log-on (the machine's Run key), a Start menu shortcut, and an uninstaller that removes what it put
; there and keeps each user's data (%LOCALAPPDATA%\Orvex Desktop App) and the administrator's template.
; Made by scripts/windows/package.sh:  makensis -DVERSION=x.y.z -DSTAGE=folder -DOUTFILE=setup.exe
;
; Silent install on a fleet, with the server every user's first data file gets:
;   orvex-desktop-app-VERSION-win64-setup.exe /S /SERVER=https://crm.example.com [/CA="C:\path\ca.pem"]
; Silent uninstall:  "C:\Program Files\Orvex Desktop App\uninstall.exe" /S
; A 64-bit installer: it runs where the agent runs, also under a wine without 32-bit support.
Target amd64-unicode
!include FileFunc.nsh
!include LogicLib.nsh
!include WordFunc.nsh
!include x64.nsh

!define PRODUCT "Orvex Desktop App"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\OrvexDesktopApp"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
Icon "${STAGE}\icons\ico_32_color.ico"
UninstallIcon "${STAGE}\icons\ico_32_color.ico"
SetCompressor /SOLID lzma

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The value of the option NAME= on the installer's command line: up to the next space, or up to the
; closing quote when the value or the whole option is quoted (/CA="C:\My CA\ca.pem", "/CA=C:\My CA\ca.pem").
; The error flag is set when the option is not given. (GetOptions would end a value at its first slash,
; as in https://.)
!macro OptionValue NAME OUT
    ${GetParameters} $R9
    ClearErrors
    ${WordFind} "$R9" "${NAME}" "E+1}" $R8
    ${IfNot} ${Errors}
        ${WordFind} "$R9" "${NAME}" "+1{" $R6
        StrCpy $R6 $R6 1 -1
        StrCpy $R7 $R8 1
        ${If} $R7 == '"'
            ${WordFind} "$R8" '"' "+1" ${OUT}
        ${ElseIf} $R6 == '"'
            ${WordFind} "$R8" '"' "+1{" ${OUT}
        ${Else}
            ${WordFind} "$R8" " " "+1{" ${OUT}
        ${EndIf}
        ClearErrors
    ${EndIf}
!macroend

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Install"
    SetOutPath "$INSTDIR"
    File "${STAGE}\*.exe"
    File "${STAGE}\*.dll"
    SetOutPath "$INSTDIR\platforms"
    File "${STAGE}\platforms\*.dll"
    SetOutPath "$INSTDIR\imageformats"
    File "${STAGE}\imageformats\*.dll"
    SetOutPath "$INSTDIR\styles"
    File "${STAGE}\styles\*.dll"
    SetOutPath "$INSTDIR\icons"
    File "${STAGE}\icons\*.ico"
    SetOutPath "$INSTDIR\template"
    File "${STAGE}\template\data.orvex"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The administrator's template with the server (and the CA file) given on the command line; one made
    ; before is replaced only when a server is given.
    !insertmacro OptionValue "/SERVER=" $1
    ${IfNot} ${Errors}
        StrCpy $2 ""
        !insertmacro OptionValue "/CA=" $3
        ${IfNot} ${Errors}
            StrCpy $2 '--ca "$3"'
        ${EndIf}
        CreateDirectory "$APPDATA\${PRODUCT}"
        ExecWait '"$INSTDIR\orvex-datafile.exe" --template --force --server "$1" $2 --out "$APPDATA\${PRODUCT}\data.orvex"' $4
        ${If} $4 != 0
            DetailPrint "orvex-datafile could not make the template (exit code $4)"
            SetErrorLevel 2
        ${EndIf}
    ${EndIf}

    ; The working folder of a shortcut is the output path: one without data.orvex, so that each user's
    ; own folder is chosen.
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\orvex-desktop-app.exe"
    WriteRegStr HKLM "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\orvex-desktop-app.exe"'

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Orvex"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\icons\ico_32_color.ico"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    DeleteRegValue HKLM "${RUN_KEY}" "${PRODUCT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\imageformats"
    RMDir /r "$INSTDIR\styles"
    RMDir /r "$INSTDIR\icons"
    RMDir /r "$INSTDIR\template"
    Delete "$INSTDIR\*.exe"
    Delete "$INSTDIR\*.dll"
    RMDir "$INSTDIR"
SectionEnd
