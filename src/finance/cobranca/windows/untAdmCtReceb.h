#pragma once
// "Administração de contas a receber" (module 123): open instalments filtered and marked in bulk,
// then settled, inactivated, sent to the bank as boletos, a remittance or a boleto file, or printed;
// and the bank's return file read into a second list and settled.
#include "finance/cobranca/AdmCtReceb.h"
#include "finance/cobranca/RetornoBancario.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmAdmCtReceb;
}
class QAbstractTableModel;
class QTableView;

class TfrmAdmCtReceb : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAdmCtReceb(QWidget* parent = nullptr);
    ~TfrmAdmCtReceb() override;

    bool ModoRetorno = false;
    QVector<orv::cobranca::TLinhaAdm> Titulos;                 // the list of instalments
    orv::cobranca::TResultadoRetorno Retorno;                   // the return list and the registration list

    void HabilitaFiltros(bool Habilita);
    void FiltraTitulos();
    void bitFiltrarClick();
    void bitLimparClick();
    void TotalizaMarcados();
    void TotalizaRegistros();
    void Marca(int linha);
    void chbTodosClick();
    void btnBaixarClick();
    void btnInativarClick();
    void btnBoletosClick();
    void btnArqBoletosClick();
    void btnRetBancarioClick();
    void btnRelSelecClick();
    void btnCCobrancaClick();
    QStringList TiposCarta;   // the letter-type choice: code, a blank and the description
    bool CarregandoRetorno = false;   // the return file is still being read in steps
    void ContinuaRetorno(int linhas);
    void CarregaFinalizadoras();
    Ui::TfrmAdmCtReceb* ui;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    orv::cobranca::TFiltroAdm LeFiltro(bool& ok);
    QVector<orv::cobranca::TLinhaAdm> Marcadas() const;
    // Cost unit and account for a settlement; false when cancelled.
    bool DialogoBaixa(int& codUC, int& codConta);
    // The account for boletos, with the remittance option; false when cancelled.
    bool DialogoConta(const QString& titulo, bool comRemessa, int& codConta, bool& remessa);
    void Atualiza();
    void DepoisDaAcao();
    QAbstractTableModel* m_modeloTitulos = nullptr;
    QAbstractTableModel* m_modeloRetorno = nullptr;
    QAbstractTableModel* m_modeloReg = nullptr;
    bool m_permissoes = false;
    std::shared_ptr<orv::cobranca::TRetornoEmPassos> m_retorno;
};

extern TfrmAdmCtReceb* frmAdmCtReceb;
