#pragma once
// "Visualização do Relatório": the pages of a graphic report on screen, with page and zoom
// controls, printing (through the output window), saving as a snapshot, PDF or HTML, and opening a
// saved snapshot in its place.
#include "platform/RelatorioGrafico.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;

namespace Ui {
class TCustomPreviewForm;
}

namespace orv {

class TFolhaPreview;

class TCustomPreviewForm : public QDialog {
    Q_OBJECT
public:
    TCustomPreviewForm(std::shared_ptr<const TRelatorioGrafico> rel, const TOpcoesRelatorio& opcoes,
                       QWidget* parent = nullptr);
    ~TCustomPreviewForm() override;

    int Pagina() const { return m_pagina; }  // 1-based
    double Zoom() const { return m_zoom; }    // percent
    void IrParaPagina(int pagina);
    void DefineZoom(double percentual);
    void PaginaInteira();
    void LarguraPagina();
    // Called after printing from the preview, with the choice made.
    std::function<void(const TEscolhaSaida&)> AoImprimir;
    QAction* Acao(const QString& nome) const;
    // Shows the snapshot of that file instead of the report shown; a file that is not a valid
    // snapshot is told and changes nothing. True when shown.
    bool AbreInstantaneo(const QString& arquivo);
    const TRelatorioGrafico& Relatorio() const { return *m_rel; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Atualiza();
    void Imprime();
    void Salva();
    void Abre();
    void IrPara();
    bool Tecla(QKeyEvent* e);
    std::unique_ptr<Ui::TCustomPreviewForm> ui;
    std::shared_ptr<const TRelatorioGrafico> m_rel;
    TOpcoesRelatorio m_opcoes;
    TFolhaPreview* m_folha = nullptr;
    int m_pagina = 1;
    double m_zoom = 100;
    enum class TAjuste { Nenhum, Inteira, Largura } m_ajuste = TAjuste::Nenhum;
};

}  // namespace orv
