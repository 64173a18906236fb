#pragma once
// "Gerenciar Relatórios Dinâmicos": the registry of the dynamic reports (RELATORIOS) and the import
// of ".rel" packages. After every save and import the main window rebuilds its "Relatórios
// Dinâmicos" menu and reloads the logged user's report rights (through the openers registered as
// "MontaMenuRelDinamicos" and "CarregaAcessoRelDinamicos").
#include "foundation/RelatorioDinamico.h"

#include <QWidget>

namespace Ui {
class TfrmGerenciarGRD;
}
class QMenuBar;
class TDBZList;

class TfrmGerenciarGRD : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGerenciarGRD(QWidget* parent = nullptr);
    ~TfrmGerenciarGRD() override;

    QString Modo;  // "I", "A", "E", "P" or empty

    void btnIncluirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnPesquisarClick();
    void btnListarClick();
    void btnConfirmarClick();
    void btnLimparClick();
    void ImportarRelatoriosClick();
    // Imports a package file without asking for it (the menu entry asks, then calls this).
    void ImportaArquivo(const QString& arquivo);
    // Loads the report whose code is in mseIdRel; false (with the message) when there is none.
    bool CarregaRelatorio();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void IniciaModo(const QString& letra, const QString& palavra);
    void HabilitaCampos(bool todos);
    void LimpaCampos();
    void CarregaCategorias();
    void AtualizaMenu();
    // Loads the report chosen in the list or the look-up and adjusts the fields to the mode.
    void MostraEscolhido();
    Ui::TfrmGerenciarGRD* ui;
    QMenuBar* m_menu;
    int m_carregado = 0;  // the report loaded; Alteração and Exclusão act on it only
    orv::TRelatorio m_lido;   // as loaded: Alteração writes only what the user changed from it
    TDBZList* dblLista;
};

extern TfrmGerenciarGRD* frmGerenciarGRD;
