/*
 * Asks for a file name and format, settles the extension and writes the table, telling the user of
 * success or failure itself; the caller learns from the result only whether the file was written.
 */
#include "purchasing/orders/windows/ExportaGrade.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"

#include <QFileDialog>
#include <QFileInfo>

namespace orv::compras {

bool ExportaComDialogo(QWidget* pai, const QString& titulo, const QString& nomePadrao, const TTabelaExportacao& tabela) {
    QFileDialog dlg(pai, titulo);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters({QStringLiteral("Excel (*.xlsx)"), QStringLiteral("CSV (*.csv)"), QStringLiteral("Arquivo Texto (*.txt)"),
                        QStringLiteral("Página Web (*.html)")});
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    dlg.selectFile(nomePadrao);
    // Cancelling returns false without a message; a failed write also returns false but shows its
    // error first.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    QString arquivo = dlg.selectedFiles().first();
    // A name without one of the known extensions is written as a workbook.
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    // The suffix is compared in lower case: "LISTA.CSV" is kept as typed, while "lista.v2" has the
    // suffix v2 and becomes "lista.v2.xlsx".
    if (!QStringList{QStringLiteral("xlsx"), QStringLiteral("csv"), QStringLiteral("txt"), QStringLiteral("html")}.contains(ext))
        arquivo += QStringLiteral(".xlsx");
    try {
        ExportaTabela(arquivo, tabela);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    MostraInformacao(QStringLiteral("Arquivo salvo com sucesso!"));
    return true;
}

}  // namespace orv::compras
