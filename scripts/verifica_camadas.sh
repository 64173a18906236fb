#!/usr/bin/env bash
# Two rules on the source tree:
#  1. The logic library links no widgets: no file outside a windows/ folder may include a window
#     unit or a Qt Widgets / PrintSupport / Charts header. (Programs in src/app, src/launcher,
#     src/tools are exempt.)
#  2. Layers read bottom-up: the routine library (foundation/) and the platform stand-ins
#     (platform/) include nothing from the subsystems built on them.
set -euo pipefail
cd "$(dirname "$0")/../src"
falha=0
ruins=$(grep -rnE '#include\s*[<"]((QtWidgets|QtPrintSupport|QtCharts)/|Q(Widget|Dialog|Application|MessageBox|LineEdit|PushButton|Label|MainWindow|Menu|MenuBar|ToolBar|TableView|TreeView|TreeWidget|ComboBox|CheckBox|SpinBox|Printer|PrintDialog|AbstractItemView)\b[>"]|[^">]*windows/)' \
        --include='*.h' --include='*.cpp' . | grep -vE '^\./(app|launcher|tools)/|/windows/' || true)
if [ -n "$ruins" ]; then
  echo "Arquivos da biblioteca lógica que incluem janelas ou widgets:"
  echo "$ruins"
  falha=1
fi
acima=$(grep -rnE '#include\s*"[^"]*/' --include='*.h' --include='*.cpp' foundation platform \
        | grep -vE '#include\s*"(foundation|platform)/' | grep -vE '#include\s*"ui_' || true)
if [ -n "$acima" ]; then
  echo "Arquivos da biblioteca de rotinas ou da plataforma que incluem subsistemas acima deles:"
  echo "$acima"
  falha=1
fi
[ "$falha" = 0 ] && echo "camadas: ok"
exit "$falha"
