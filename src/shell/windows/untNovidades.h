#pragma once
// Release news window: the versions of one program on the left, the news of the chosen version on
// the right; buttons of programs with news of the current issue are marked.
#include "shell/Novidades.h"

#include <QWidget>

namespace Ui {
class TfrmNovidades;
}

class TfrmNovidades : public QWidget {
    Q_OBJECT
public:
    TfrmNovidades();
    ~TfrmNovidades() override;
    Ui::TfrmNovidades* ui;

    // Loads the news; automatic mode shows the window only when the user has not yet stopped
    // seeing the current issue. Returns whether the window should be shown.
    bool CarregaNovidades(bool Automatico);
    void MostraModulo(int modulo);
    int Edicao() const { return m_edicao; }
    int QtdNovas() const { return m_novas; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MostraVersao(int linha);
    QList<orv::TNovidade> m_novidades;
    int m_modulo = 0;
    int m_edicao = 0;
    int m_novas = 0;
};

extern TfrmNovidades* frmNovidades;
