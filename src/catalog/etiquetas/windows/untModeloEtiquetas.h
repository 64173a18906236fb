#pragma once
// "Configuração de Etiquetas": the label model designer. The fields of the master label are placed
// on a ruled area, replicated to every label position of the sheet, moved with the arrows, aligned,
// and saved whole.
#include "catalog/etiquetas/ModeloEtiquetas.h"

#include <QLabel>
#include <QMainWindow>

namespace Ui {
class TfrmModeloEtiquetas;
}

class TCampoDesenho;

// The designer area (694 x 1300) with its ruling; the fields are its child labels.
class TPainelEtiqueta : public QWidget {
    Q_OBJECT
public:
    explicit TPainelEtiqueta(QWidget* parent = nullptr);
    QList<TCampoDesenho*> Campos() const;
    TCampoDesenho* AdicionaCampo(const orv::TCampoEtiqueta& c, int tamFonte, bool selecionado);
    void LimpaCampos();
    void SelecionaTodos(bool sel);
    QList<TCampoDesenho*> Selecionados() const;
    void Move(int dx, int dy);
    void AlinhaHorizontal();  // every selected field takes the top of the first selected one
    void AlinhaVertical();    // ... its left edge

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class TCampoDesenho : public QLabel {
    Q_OBJECT
public:
    TCampoDesenho(const orv::TCampoEtiqueta& c, int tamFonte, TPainelEtiqueta* painel);
    orv::TCampoEtiqueta Dados() const;  // with its current position
    bool Selecionado() const { return m_sel; }
    void Seleciona(bool s);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    orv::TCampoEtiqueta m_dados;
    bool m_sel = false;
};

class TfrmModeloEtiquetas : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmModeloEtiquetas(QWidget* parent = nullptr);
    ~TfrmModeloEtiquetas() override;

    void btnIncluirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnPesquisarClick();
    void btnLimparClick();
    void btnIncluirItemClick();
    void btnReplicarClick();
    void btnConfirmarClick();
    void btnListarClick();
    // Loads the chosen model's fields onto the designer.
    void dbleDescEtiquetaSelect(int codigo);
    TPainelEtiqueta* Painel() const { return m_painel; }
    int NumeroMestres() const { return m_numMestres; }

    QString Modo;
    Ui::TfrmModeloEtiquetas* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void IniciaModo(const QString& botao);
    int Numero(const QString& edit) const;
    int m_numMestres = 0;
    int m_carregado = 0;  // the model loaded; Alteração and Exclusão act on it only
    orv::TModeloEtiqueta m_lido;   // as loaded: Alteração writes only what changed from it
    TPainelEtiqueta* m_painel = nullptr;
};

extern TfrmModeloEtiquetas* frmModeloEtiquetas;
