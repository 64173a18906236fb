/*
 * Prints a summary of invoice entries limited by supplier, invoice number, and issue and entry
 * dates. The form only gathers and checks the filter: ValidaCampos refuses bad dates and asks
 * before a search without limits, and ImprimeRelatorio passes Filtro() to MostraResumoEntrada,
 * which needs no form and can be called with a ready filter. The invoice search depends on a
 * supplier code being typed first.
 */
#include "purchasing/invoices/windows/untRelResEntrada.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BuscaCodigo.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "platform/ImpressaoAcompanhada.h"
#include "platform/ImpressoraTexto.h"
#include "ui_untRelResEntrada.h"

using namespace orv;
using namespace orv::relatorios;

TfrmRelResEntrada* frmRelResEntrada = nullptr;

namespace {
// Initialising this constant registers the window by name at program start; its value is not read.
const bool registrado = RegistraJanela(QStringLiteral("mamRelResEntrada"), [] { AbreFormulario(frmRelResEntrada); });

// Gives an invalid date for an empty field as well as for a malformed one, so ValidaCampos has to
// look at the text to tell them apart.
QDate Data(const QLineEdit* e) { return QDate::fromString(TextoDataEdit(e), kFormatoData); }
}  // namespace

// The printer and the reference to f live only for this call, so the layout must be over when
// ImprimeAcompanhado returns. An EOrvalis that comes out of it ends here as a message and does not
// reach the caller.
void orv::MostraResumoEntrada(const TFiltroResumoEntrada& f) {
    TImpressoraTexto rdp;
    ConfiguraResumoEntrada(rdp);
    try {
        ImprimeAcompanhado(rdp, [&f](TImpressoraTexto& r) {
            r.Abre();
            ImprimeResumoEntrada(f, r);
        });
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro ao gerar relatório!\r\n") + e.Mensagem());
    }
}

TfrmRelResEntrada::TfrmRelResEntrada(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelResEntrada) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelResEntrada"));
    SoDigitos(ui->mseCodFor);
    ConfiguraLookup(ui->dbleNomeFor, QStringLiteral("FORNECEDORES"), QStringLiteral("NOMEFOR"), QStringLiteral("CODFOR"),
                    QStringLiteral("mseCodFor"), QStringLiteral("Fornecedores"),
                    {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    ConfiguraBuscaFornecedor(ui->dbleNomeFor, ui->mseCodFor, QStringLiteral("Fornecedores"));
    // The supplier's invoices by the number's beginning; no search before a supplier is typed.
    TDBZLookUpEdit* n = ui->mseNumNF;
    ConfiguraLookup(n, QStringLiteral("NF"), QStringLiteral("NUMNF"), QStringLiteral("NUMNF"), QString(),
                    QStringLiteral("Notas fiscais"), {QStringLiteral("Nota"), QStringLiteral("Nome fornecedor"), QStringLiteral("Nome de fantasia")});
    n->setListFields({QStringLiteral("NUMNF"), QStringLiteral("NOMEFOR"), QStringLiteral("NOMEFANTFOR")});
    n->setMessageNotFound(QStringLiteral("Nenhuma nota fiscal do fornecedor com esse número!"));
    // Forbids the search when the supplier code is not a number, by leaving executa false. With
    // "12" typed, pCodFor becomes 12 for the query below.
    n->OnStart = [this](TDBZLookUpEdit* l, const QString&, bool& executa) {
        bool ok = false;
        const int cod = ui->mseCodFor->text().trimmed().toInt(&ok);
        executa = ok;
        if (ok) l->Params[QStringLiteral("pCodFor")] = cod;
    };
    // STARTING WITH compares the text literally, so the closing % of a LIKE pattern is cut off:
    // 123% becomes 123 and finds 123 and 1234.
    n->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString& valor) {
        if (valor.endsWith(QLatin1Char('%'))) valor.chop(1);
        linhas = {QStringLiteral("Select n.NumNF, f.NomeFor, f.NomeFantFor from NF n join Fornecedores f on f.CodFor = n.CodFor"
                                 " where n.CodFor = :pCodFor"),
                  QStringLiteral(" and n.NumNF starting with :StrParam"), QStringLiteral(" order by n.NumNF")};
    };
    PareiaCodigo(ui->mseCodFor, ui->dbleNomeFor, ui->mseNumNF);
    for (QLineEdit* d : {ui->mseDtEmissaoIni, ui->mseDtEmissaoFin, ui->mseDtEntradaIni, ui->mseDtEntradaFin}) DataEdit(d);
    Inicializa(ui->btnImprimir, ui->btnSair);
}

TfrmRelResEntrada::~TfrmRelResEntrada() {
    // Cleared only while it points to this form, so no dangling pointer remains and another
    // instance is not forgotten.
    if (frmRelResEntrada == this) frmRelResEntrada = nullptr;
    delete ui;
}

TFiltroResumoEntrada TfrmRelResEntrada::Filtro() const {
    TFiltroResumoEntrada f;
    f.CodFor = ui->mseCodFor->text().trimmed();
    f.NumNF = ui->mseNumNF->text().trimmed();
    f.EmissaoIni = Data(ui->mseDtEmissaoIni), f.EmissaoFim = Data(ui->mseDtEmissaoFin);
    f.EntradaIni = Data(ui->mseDtEntradaIni), f.EntradaFim = Data(ui->mseDtEntradaFin);
    f.MostrarCusto = ui->ckbMostrarCusto->isChecked();
    return f;
}

// A bad date returns false with the focus on that field. When nothing limits the report, the
// user's answer is the result; the cost option alone is no limit, while an invoice number without
// a supplier is one.
bool TfrmRelResEntrada::ValidaCampos() {
    for (QLineEdit* d : {ui->mseDtEmissaoIni, ui->mseDtEmissaoFin, ui->mseDtEntradaIni, ui->mseDtEntradaFin})
        if (!TextoDataEdit(d).isEmpty() && !Data(d).isValid()) {
            MostraAviso(QStringLiteral("Data inválida!"));
            d->setFocus();
            return false;
        }
    const TFiltroResumoEntrada f = Filtro();
    if (f.CodFor.isEmpty() && f.NumNF.isEmpty() && !f.EmissaoIni.isValid() && !f.EmissaoFim.isValid() &&
        !f.EntradaIni.isValid() && !f.EntradaFim.isValid())
        return Confirma(QStringLiteral("Nenhum parâmetro informado! Deseja buscar todos os registros?"));
    return true;
}

void TfrmRelResEntrada::ImprimeRelatorio() { MostraResumoEntrada(Filtro()); }
