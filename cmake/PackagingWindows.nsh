; Tandril's own steps in the NSIS installer and uninstaller that CPack
; writes, included at the top of its script (PackagingWindows.cmake).

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"

!define TANDRIL_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tandril"

; Windows keeps a running program's file locked: it can be neither replaced
; nor removed. So before either, a Tandril started from the installation
; folder is closed, once the user agrees (silently: at once), as its user
; would close it: its main window (class TForm1) is sent WM_CLOSE, and it
; saves nothing. Windows of that class of any other program are left alone.
; Should the file still be held (a Tandril in another user's session, or
; one that did not end), the user is asked to close it and retry, or the
; setup stops there.
!macro TANDRIL_CLOSE_RUNNING UN
Function ${UN}TandrilCloseRunning
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $R0
  Push $R1
  StrCpy $R0 "$INSTDIR\Tandril.exe"
  StrCpy $R1 0 ; asked
  IfFileExists $R0 0 done

  look:
  StrCpy $0 0
  next_window:
    FindWindow $0 "TForm1" "" 0 $0
    StrCmp $0 0 held
    System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1) i'
    ; SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION
    System::Call 'kernel32::OpenProcess(i 0x00101000, i 0, i r1) p .r2'
    StrCmp $2 0 next_window
    StrCpy $4 1024
    System::Call 'kernel32::QueryFullProcessImageNameW(p r2, i 0, w .r3, *i r4) i .r4'
    ${If} $4 <> 0
    ${AndIf} $3 == $R0
      ${If} $R1 = 0
        StrCpy $R1 1
        MessageBox MB_OKCANCEL|MB_ICONINFORMATION "Tandril is running. It will be closed so that setup can go on." /SD IDOK IDOK +3
          System::Call 'kernel32::CloseHandle(p r2)'
          Abort "Tandril is running."
      ${EndIf}
      SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
      System::Call 'kernel32::WaitForSingleObject(p r2, i 10000) i'
      System::Call 'kernel32::CloseHandle(p r2)'
      ; The list of windows has changed: look again from the first.
      Goto look
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r2)'
    Goto next_window

  held:
  ClearErrors
  FileOpen $0 $R0 a
  ${If} ${Errors}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$R0 is in use. Close every Tandril window, then choose Retry." /SD IDCANCEL IDRETRY look
    Abort "$R0 is in use."
  ${EndIf}
  FileClose $0

  done:
  Pop $R1
  Pop $R0
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro TANDRIL_CLOSE_RUNNING ""
!insertmacro TANDRIL_CLOSE_RUNNING "un."

; Before any file is written: Tandril closed, and an installed version
; removed by its own uninstaller, waited for and run in place, so that
; versions never pile up.
!macro TANDRIL_PREINSTALL
  Call TandrilCloseRunning
  ReadRegStr $0 SHCTX "${TANDRIL_UNINSTALL_KEY}" "UninstallString"
  ${If} $0 != ""
    ; "C:\...\Uninstall.exe", quoted
    StrCpy $1 $0 1
    ${If} $1 == '"'
      StrCpy $0 $0 -1 1
    ${EndIf}
    ${GetParent} $0 $1
    ClearErrors
    ExecWait '"$0" /S _?=$1'
    ${If} ${Errors}
      Abort "The installed version could not be removed."
    ${EndIf}
  ${EndIf}
!macroend

; Apps & features: the values it reads as numbers written as numbers, where
; the program lives, and what it takes on disk (in KiB).
!macro TANDRIL_REGISTER
  WriteRegDWORD SHCTX "${TANDRIL_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${TANDRIL_UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr SHCTX "${TANDRIL_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${TANDRIL_UNINSTALL_KEY}" "EstimatedSize" $0
!macroend
