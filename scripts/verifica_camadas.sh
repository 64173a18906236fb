#!/usr/bin/env bash
# Two rules on the source tree:
#  1. The logic library links no widgets: no file outside a windows/ folder may include a window
#     unit or a Qt Widgets / PrintSupport / Charts header. (Programs in src/app, src/launcher,
#     src/tools are exempt.)
#  2. Layers read bottom-up: a file includes only from its own folder of src/ and the folders drawn
#     below it in CAMADAS. A window that needs a window of a folder drawn above its own calls that
#     folder's entry routine by name (foundation/windows/EntradasRegistradas.h).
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

# The folders of src/ from the bottom up. The launcher is a program of its own that builds on
# nothing here; the shell's updater takes its FTP client, settings and signature check. Finance
# sits below sales, purchasing and logistics, whose processes write receivables and payables
# through it; the programs (app, tools) stand on everything.
CAMADAS=(foundation platform launcher shell partners catalog finance sales pricing purchasing logistics exchange reports app tools)
# The one include that runs upwards: the routine library's page routines print on the platform's
# text printer.
EXCECOES='^foundation/PaginaRD\.h:[0-9]+:#include "platform/ImpressoraTexto\.h"$'

for d in */; do
  d=${d%/}
  if [[ " ${CAMADAS[*]} " != *" $d "* ]]; then
    echo "Pasta src/$d fora da ordem das camadas (scripts/verifica_camadas.sh, CAMADAS)."
    falha=1
  fi
done
acima=$(grep -rnE '^\s*#include\s*"[a-z]+/' --include='*.h' --include='*.cpp' . | sed -E 's|^\./||' |
        CAMADAS="${CAMADAS[*]}" EXCECOES="$EXCECOES" awk '
          BEGIN { n = split(ENVIRON["CAMADAS"], c, " "); for (i = 1; i <= n; i++) nivel[c[i]] = i; excecoes = ENVIRON["EXCECOES"] }
          {
            origem = $0; sub(/\/.*/, "", origem)
            destino = $0; sub(/^[^:]*:[0-9]+:[ \t]*#include[ \t]*"/, "", destino); sub(/\/.*/, "", destino)
            if (origem == destino || !(origem in nivel)) next
            if ((!(destino in nivel) || nivel[destino] > nivel[origem]) && $0 !~ excecoes) print
          }' || true)
if [ -n "$acima" ]; then
  echo "Arquivos que incluem pastas desenhadas acima da sua (ordem: ${CAMADAS[*]}):"
  echo "$acima"
  falha=1
fi
[ "$falha" = 0 ] && echo "camadas: ok"
exit "$falha"
