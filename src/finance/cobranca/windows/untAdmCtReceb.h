#pragma once
// "Administração de contas a receber" (module 123): open instalments filtered and marked in bulk,
// then settled, inactivated, sent to the bank as boletos, a remittance or a boleto file, or printed;
// and the bank's return file read into a second list and settled.
#include "finance/cobranca/AdmCtReceb.h"
#include "finance/cobranca/RetornoBancario.h"

#include <QHash>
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
    // The list of instalments is read a screen at a time from an open statement.
    bool HaMaisTitulos() const;
    void CarregaMais(int linhas);
    void CarregaTudo();
    Ui::TfrmAdmCtReceb* ui;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    orv::cobranca::TFiltroAdm LeFiltro(bool& ok);
    // The marked rows, read to the end first when some are not read yet.
    QVector<orv::cobranca::TLinhaAdm> Marcadas();
    // Cost unit and account for a settlement; false when cancelled.
    bool DialogoBaixa(int& codUC, int& codConta);
    // The account for boletos, with the remittance option; false when cancelled.
    bool DialogoConta(const QString& titulo, bool comRemessa, int& codConta, bool& remessa);
    // Asks before settling or inactivating rows the bank still holds; false when the user declines.
    bool ConfirmaRegistradasNoBanco(const QVector<orv::cobranca::TLinhaAdm>& marcadas);
    // The remittance number, proposed and typed; false when cancelled.
    bool DialogoNumeroRemessa(int& numero);
    void Atualiza();
    void DepoisDaAcao();
    QAbstractTableModel* m_modeloTitulos = nullptr;
    QAbstractTableModel* m_modeloRetorno = nullptr;
    QAbstractTableModel* m_modeloReg = nullptr;
    bool m_permissoes = false;
    std::shared_ptr<orv::cobranca::TRetornoEmPassos> m_retorno;
    void AbreLeitura();
    orv::cobranca::TFiltroAdm m_filtro;                    // the filter of the list shown
    std::unique_ptr<orv::cobranca::TLeituraAdm> m_leitura;   // open until the selection is read whole
    bool m_todos = false;                                  // "Marcar/Desmarcar": every row, read or not
    QHash<QString, double> m_excecoes;                     // rows whose mark differs from m_todos, with their value
    std::optional<orv::cobranca::TTotaisAdm> m_totais;      // the selection's aggregate, while marked whole
};

extern TfrmAdmCtReceb* frmAdmCtReceb;
