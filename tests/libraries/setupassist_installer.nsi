; A real installer that calls SetupAssist silently and writes what came back
; into a file beside itself. makensis gets -DPLUGIN_DIR=... -DTARGET=...
; -DOUT_FILE=...; the amd64-unicode build runs under wine64 (/S).
Target ${TARGET}
!addplugindir /${TARGET} "${PLUGIN_DIR}"
Name "SetupAssist probe"
OutFile "${OUT_FILE}"
SilentInstall silent
RequestExecutionLevel user
InstallDir "C:\Kestrin"

Section
  SetupAssist::findmystr "[" "]" "a[bc]d"
  SetupAssist::dirtest "0"
  StrCpy $1 "$R0"
  SetupAssist::findmyprocess "kestrin_no_such_program.exe"
  StrCpy $2 "$R0"
  StrCpy $INSTDIR "\\server\share"
  SetupAssist::dirtest "0"
  StrCpy $3 "$R0"
  FileOpen $0 "$EXEDIR\setupassist_result.txt" w
  FileWrite $0 "R5=$R5 dirtest=$1 find=$2 share=$3"
  FileClose $0
!ifdef ALL_CALLS
  ; Compiled only: makensis refuses a call the plug-in does not export.
  SetupAssist::SetmyDWindow "0" "0" "0" "10" "10"
  SetupAssist::SetmyWindow "0" "0" "0" "10" "10"
  SetupAssist::killmyprocess "kestrin_no_such_program.exe"
  SetupAssist::tishi
!endif
SectionEnd
