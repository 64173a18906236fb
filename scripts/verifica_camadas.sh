#!/usr/bin/env bash
# The logic library links no widgets: no file outside a windows/ folder may include a window unit
# or a Qt Widgets / PrintSupport / Charts header. (Programs in src/app, src/launcher are exempt.)
set -euo pipefail
cd "$(dirname "$0")/../src"
ruins=$(grep -rnE '#include\s*[<"]((QtWidgets|QtPrintSupport|QtCharts)/|Q(Widget|Dialog|Application|MessageBox|LineEdit|PushButton|Label|MainWindow|Menu|MenuBar|ToolBar|TableView|TreeView|TreeWidget|ComboBox|CheckBox|SpinBox|Printer|PrintDialog|AbstractItemView)\b[>"]|[^">]*windows/)' \
        --include='*.h' --include='*.cpp' . | grep -vE '^\./(app|launcher|tools)/|/windows/' || true)
if [ -n "$ruins" ]; then
  echo "Arquivos da biblioteca lógica que incluem janelas ou widgets:"
  echo "$ruins"
  exit 1
fi
echo "camadas: ok"
