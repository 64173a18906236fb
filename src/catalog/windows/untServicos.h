/*
 * Declares a Qt main window with public slots for button clicks and private helpers around one
 * orv::TServico, which the const Registro() returns without changing the window. Modo and
 * m_carregado are the state kept between calls.
 */
#pragma once
// Registry window of the workshop services (SERVICOS) and their vehicle applications.
#include "catalog/Servicos.h"

#include <QMainWindow>

namespace Ui {
class TfrmServicos;
}
class TDBZList;

class TfrmServicos : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmServicos(QWidget* parent = nullptr);
    ~TfrmServicos() override;

    QString Modo;   // "I", "A", "E", "P" or empty
    TDBZList* dblLista = nullptr;
    // No initializer here, unlike dblLista, so the constructor has to assign it before any other
    // method reads it.
    Ui::TfrmServicos* ui;

    void CarregaAplicacoes();

public slots:
    void btnIncluirClick();
    void btnConfirmarClick();
    void btnLimparClick();
    void btnListarClick();
    void bitIncluirAplicacaoClick();
    void bitAlterarAplicacaoClick();
    void bitExcluirAplicacaoClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Operacao(const QString& modo);
    void Reinicia(bool confirmou);
    void Habilita();
    bool CarregaServico();
    void BuscaServicos();
    bool DescricaoPorCodigo();
    bool SituacaoPorCodigo();
    void BuscaDescricaoPorNome();
    void BuscaSituacaoPorNome();
    orv::TServico Registro() const;
    bool Valida();
    bool Grava();
    bool m_carregado = false;
};

extern TfrmServicos* frmServicos;
