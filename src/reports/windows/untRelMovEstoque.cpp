/*
 * Lets the user pick one product through any of five linked lookups, then prints its stock
 * movement for the given dates and user. ConfiguraProduto gives the five lookups one SELECT with
 * different conditions, and a choice in one of them fills all five boxes from the same record. The
 * product code box is what counts afterwards: ValidaCampos requires it, and Filtro sends it as the
 * only product field.
 */
#include "reports/windows/untRelMovEstoque.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untRelMovEstoque.h"

#include <QSqlRecord>

using namespace orv;
using namespace orv::relatorios;

TfrmRelMovEstoque* frmRelMovEstoque = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamMovEst"), [] { AbreFormulario(frmRelMovEstoque); });

// Ends inside the Where clause so that ConfiguraProduto can append an " And ..." condition and the
// ordering. The joins drop a product whose manufacturer or description code has no match, so such
// a product cannot be found here.
const QString kSelectProdutos = QStringLiteral(
    "Select P.CodPro, P.CodProFabr, P.ReferenciaInterna, D.DescDescPro, F.DesFabr, P.TravaProd, P.UsuarioAtivo "
    "From Produtos P, DescProd D, Fabricantes F "
    "Where P.CodFabr = F.CodFabr And P.CodDescPro = D.CodDescPro");
}  // namespace

TfrmRelMovEstoque::TfrmRelMovEstoque(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelMovEstoque) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelMovEstoque"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    SoDigitos(ui->dbleCodPro);
    ConfiguraProduto(ui->dbleCodPro, QStringLiteral("P.CodPro = :StrParam"), QStringLiteral("CODPRO"), QStringLiteral("CODPRO"),
                     QStringLiteral("Cadastro de Produtos"));
    // Starting With makes this and the next three lookups prefix searches, while the code lookup
    // above needs an exact match.
    ConfiguraProduto(ui->dbleCodProFabr, QStringLiteral("P.CodProFabr Starting With :StrParam"), QStringLiteral("CODPROFABR"),
                     QStringLiteral("CODPROFABR"), QStringLiteral("PRODUTOS"));
    ConfiguraProduto(ui->dbleReferenciaInterna, QStringLiteral("P.ReferenciaInterna Starting With :StrParam"),
                     QStringLiteral("REFERENCIAINTERNA"), QStringLiteral("CODPRO"), QStringLiteral("Referência Interna"));
    ConfiguraProduto(ui->dbleDescricao, QStringLiteral("D.DescDescPro Starting With :StrParam"), QStringLiteral("DESCDESCPRO"),
                     QStringLiteral("CODPRO"), QStringLiteral("Produtos"));
    ConfiguraProduto(ui->dbleFabricante, QStringLiteral("F.DesFabr Starting With :StrParam"), QStringLiteral("DESFABR"),
                     QStringLiteral("CODPRO"), QStringLiteral("Produtos"));
    ui->dbleDescricao->setMessageNotFound(QStringLiteral("Produto não encontrado!"));
    ui->dbleFabricante->setMessageNotFound(QStringLiteral("Produto não encontrado!"));
    // The user lookup reads USUARIOS and is configured by hand, since the handlers set by
    // ConfiguraProduto would replace its query and fill the product boxes.
    ui->dbleUsuario->setTableName(QStringLiteral("USUARIOS"));
    ui->dbleUsuario->setLookUpField(QStringLiteral("USUARIO"));
    ui->dbleUsuario->setListFields({QStringLiteral("USUARIO"), QStringLiteral("NOMEUSU")});
    ui->dbleUsuario->setReturnField(QStringLiteral("USUARIO"));
    ui->dbleUsuario->setSortField(QStringLiteral("USUARIO"));
    ui->dbleUsuario->setColTitles({QStringLiteral("Login"), QStringLiteral("Nome")});
    ui->dbleUsuario->setLookUpWindowCaption(QStringLiteral("Usuários"));
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmRelMovEstoque::LimpaCampos);
    Inicializa(ui->btnImprimir, ui->btnCancelar);
}

TfrmRelMovEstoque::~TfrmRelMovEstoque() {
    if (frmRelMovEstoque == this) frmRelMovEstoque = nullptr;
    delete ui;
}

// Every product lookup runs the same joined statement with its own condition; the typed text is
// the bound value, and the code is compared whole, without the pattern's "%".
void TfrmRelMovEstoque::ConfiguraProduto(TDBZLookUpEdit* l, const QString& condicao, const QString& campo, const QString& retorno,
                                         const QString& titulo) {
    l->setTableName(QStringLiteral("PRODUTOS"));
    l->setLookUpField(campo);
    l->setListFields({QStringLiteral("CODPRO"), QStringLiteral("CODPROFABR"), QStringLiteral("REFERENCIAINTERNA"),
                      QStringLiteral("DESCDESCPRO"), QStringLiteral("DESFABR"), QStringLiteral("TRAVAPROD"),
                      QStringLiteral("USUARIOATIVO")});
    l->setReturnField(retorno);
    // dbleCodProFabr returns CODPROFABR and so names itself as the edit; the other four return
    // CODPRO and name dbleCodPro.
    l->setEditName(retorno == QLatin1String("CODPROFABR") ? l->objectName() : QStringLiteral("dbleCodPro"));
    l->setLookUpWindowCaption(titulo);
    l->setColTitles({QStringLiteral("Cód.Prod."), QStringLiteral("Cód.Fabr."), QStringLiteral("Ref.Interna"), QStringLiteral("Descrição"),
                     QStringLiteral("Fabricante"), QStringLiteral("Travado"), QStringLiteral("Usuário")});
    // A blank box cancels DoLookUp. Without this, a prefix search on empty text would match every
    // product the joins return.
    l->OnStart = [l](TDBZLookUpEdit*, const QString& metodo, bool& executa) {
        if (metodo == QLatin1String("DoLookUp") && l->text().trimmed().isEmpty()) executa = false;
    };
    // Captures the condition and field by value, because the handler runs long after the reference
    // parameters have gone.
    l->OnSendQuery = [condicao, campo](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString& valor) {
        linhas = {kSelectProdutos, QStringLiteral(" And ") + condicao, QStringLiteral(" Order By P.CodPro")};
        // A search by return field always compares the product code, so the lookup's own condition
        // at index 1 is replaced. The three lines must keep their order for that index to hold.
        if (metodo == QLatin1String("SearchByReturnField")) linhas[1] = QStringLiteral(" And P.CodPro = :StrParam");
        // Starting With needs no wildcard and would take "%" as a literal character, so "ABC%" is
        // bound as "ABC". For a code, every "%" is removed, and "12%" becomes "12".
        if (campo == QLatin1String("CODPRO") || metodo == QLatin1String("SearchByReturnField")) valor.remove(QLatin1Char('%'));
        else if (valor.endsWith(QLatin1Char('%'))) valor.chop(1);
    };
    // Whichever lookup made the choice, all five boxes are rewritten from its record, so they
    // cannot be left describing different products. The fields are read by name and must stay in
    // the SELECT.
    l->OnSelect = [this, l](TDBZLookUpEdit*, const QString&, QString&, QString&) {
        const QSqlRecord r = l->RegistroEscolhido();
        ui->dbleCodPro->setText(r.value(QStringLiteral("CODPRO")).toString());
        ui->dbleCodProFabr->setText(r.value(QStringLiteral("CODPROFABR")).toString());
        ui->dbleReferenciaInterna->setText(r.value(QStringLiteral("REFERENCIAINTERNA")).toString());
        ui->dbleDescricao->setText(r.value(QStringLiteral("DESCDESCPRO")).toString());
        ui->dbleFabricante->setText(r.value(QStringLiteral("DESFABR")).toString());
        ui->btnImprimir->setFocus();
    };
}

void TfrmRelMovEstoque::LimpaCampos() {
    // findChildren searches the whole widget tree, so the dates and any line edit later added to
    // the form are emptied too.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    ui->mseDataIni->setFocus();
}

TFiltroMovEstoque TfrmRelMovEstoque::Filtro() const {
    TFiltroMovEstoque f;
    f.DataIni = TextoDataEdit(ui->mseDataIni);
    f.DataFin = TextoDataEdit(ui->mseDataFin);
    f.Usuario = ui->dbleUsuario->text().trimmed();
    f.CodPro = ui->dbleCodPro->text().trimmed();
    return f;
}

bool TfrmRelMovEstoque::ValidaCampos() {
    // Text typed in the description or another product box does not pass by itself; a code must be
    // present.
    if (ui->dbleCodPro->text().trimmed().isEmpty()) {
        MostraInformacao(kMsgInformeProduto);
        ui->dbleCodPro->setFocus();
        return false;
    }
    return true;
}

void TfrmRelMovEstoque::ImprimeRelatorio() { ImprimeMovEstoque(Filtro()); }
