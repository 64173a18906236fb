#pragma once
// TfrmLista: the modal list window of a TDBZList, with find, filter, order, columns, totals,
// record view, print and spreadsheet export. The state of the open listing (the SELECT cut into
// clauses, field names and labels, the current order) lives here while the window is open.
#include "foundation/windows/untDbzList.h"

#include <QDialog>
#include <QStringList>

namespace Ui {
class TfrmLista;
}
class QMenu;
class QPrinter;
class QTableView;
class QLineEdit;
class QToolButton;
class TfrmLocalizar;
class TfrmSelecionar;
class TfrmOrdenar;
class TfrmExibir;
class TfrmCalcular;
class TfrmFullScreen;

class TfrmLista : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLista(TDBZList* lista, QWidget* parent = nullptr);
    ~TfrmLista() override;

    TDBZList* ListaAtual;
    QStringList SQLInicial, TokensSQL, CamposSelect, TabelasFrom, CondicoesWhere, CamposOrderBy, CamposGroupBy,
        NomesCampos, RotulosCampos, OrdemAtual;

    QTableView* DBGrid1() const;
    QLineEdit* edNumReg() const;
    QLineEdit* edSelecao() const;
    QToolButton* Botao(const QString& nome) const;
    orv::TModeloLista* Dados() const { return ListaAtual->Dados(); }

    // Opens the SELECT and fills the state of the listing (the first activation does this).
    void Ativa();
    bool Ativada() const { return m_ativada; }
    // The count of rows in the status bar; a failure leaves it empty.
    void AtualizaContagem();
    // Grid columns follow the fields' visibility.
    void AtualizaColunas();
    int LinhaAtual() const;
    void PosicionaLinha(int linha);

    TfrmLocalizar* frmLocalizar = nullptr;
    TfrmSelecionar* frmSelecionar = nullptr;
    TfrmOrdenar* frmOrdenar = nullptr;
    TfrmExibir* frmExibir = nullptr;
    TfrmCalcular* frmCalcular = nullptr;
    TfrmFullScreen* frmFullScreen = nullptr;
    QDialog* frmPreview = nullptr;

    // Tool-bar actions (also the pop-up menu's entries).
    void sbLocalizarClick();
    void sbSelecionarClick();
    void sbOrdenarClick();
    void sbExibirClick();
    void sbVisualizarClick();
    void sbCalcularClick(const QString& operacao);  // "SOMA", "MEDIA", "MAXIMO", "MINIMO"
    void sbImprimirClick();
    void sbSalvarClick();
    // The export itself, once a file is chosen; true when saved.
    bool SalvaPlanilha(const QString& arquivo);
    // Draws the listed rows, visible columns, on printer pages.
    void MontaImpressaoLista(QPrinter* impressora);

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CriaMenu();
    void Solta(QToolButton* b);
    Ui::TfrmLista* ui;
    QMenu* ppmMenu = nullptr;
    bool m_ativada = false;
    bool m_fechando = false;
};

extern TfrmLista* frmLista;
