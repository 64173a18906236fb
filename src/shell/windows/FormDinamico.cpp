/*
 * Builds small fixed-size prompts at run time and handles their keyboard, then uses one as the
 * editor of the database list. CriaFormDinamico lays out the panel and buttons, and the presence
 * of the confirm button decides whether the form's own key handling applies. EditaAlias loads the
 * list into a grid on the panel and replaces the confirm button's plain accept with a save. The
 * form therefore closes as accepted only after the write succeeded; on a failed write it stays
 * open with the rows as typed.
 */
#include "shell/windows/FormDinamico.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "shell/ArquivosLocais.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <cmath>

TfrmDinamico::TfrmDinamico(QWidget* pai) : QDialog(pai) { setObjectName(QStringLiteral("frmDinamico")); }

void TfrmDinamico::keyPressEvent(QKeyEvent* e) {
    // A prompt without buttons keeps QDialog's standard keys, so Esc closes it whatever Tag holds.
    if (!btnDinamicoConfirmar) {
        QDialog::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Escape: {
        e->accept();
        if (Tag == 0) {
            reject();
            return;
        }
        bool limpou = false;
        QLineEdit* primeiro = nullptr;
        for (QLineEdit* ed : findChildren<QLineEdit*>()) {
            if (!primeiro) primeiro = ed;
            const QString t = ed->text();
            // An empty date mask counts as blank. Trimming alone would not tell, since "  /  /
            // " still leaves its slashes, so both mask forms are compared with the untrimmed text.
            if (!t.trimmed().isEmpty() && t != QLatin1String("  /  /    ") && t != QLatin1String("__/__/____")) {
                ed->clear();
                limpou = true;
            }
        }
        // With "12" typed in one edit, the first Esc clears it and returns to the first edit; a
        // second Esc finds nothing filled and rejects.
        if (!limpou)
            reject();
        else if (primeiro && primeiro->isEnabled())
            primeiro->setFocus();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a button presses it, as on every window the clerk types in.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
            e->accept();
            if (b->isEnabled()) b->click();
            return;
        }
        // Away from a button, Enter moves on like Tab and does not confirm the form.
        focusNextChild();
        return;
    case Qt::Key_Down:
        // On a button, Down is left to the base class, so it does not run past the buttons; Up has
        // no such stop and steps back from there.
        if (qobject_cast<QPushButton*>(focusWidget())) break;
        focusNextChild();
        return;
    case Qt::Key_Up:
        focusPreviousChild();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmDinamico::eventFilter(QObject* o, QEvent* e) {
    // Entering the panel puts the focus on its first edit (one level into inner panels).
    if (o == pnlDinamico && e->type() == QEvent::FocusIn) {
        for (QWidget* w : pnlDinamico->findChildren<QWidget*>()) {
            // Disabled edits and those that refuse focus are passed over; if none qualifies, the
            // focus stays on the panel.
            if ((qobject_cast<QLineEdit*>(w)) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
                w->setFocus();
                break;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

namespace orv {

TfrmDinamico* CriaFormDinamico(const QString& Titulo, int Altura, int Largura, int Botoes, const QStringList& Legendas,
                               const QVector<bool>& Habilitados, QWidget* pai) {
    auto* f = new TfrmDinamico(pai);
    f->setWindowTitle(Titulo);
    f->setFixedSize(Largura, Altura);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, Qt::white);
    f->setPalette(p);
    f->setAutoFillBackground(true);
    // Half the size is taken from the screen's centre: on a 1920 by 1080 screen the centre is
    // (959, 539), so a form 600 wide and 200 high starts at (659, 439).
    if (QScreen* s = QApplication::primaryScreen()) f->move(s->geometry().center() - QPoint(Largura / 2, Altura / 2));
    f->pnlDinamico = new QFrame(f);
    f->pnlDinamico->setObjectName(QStringLiteral("pnlDinamico"));
    f->pnlDinamico->setFrameStyle(QFrame::Panel | QFrame::Raised);
    f->pnlDinamico->setAutoFillBackground(true);
    f->pnlDinamico->installEventFilter(f);
    if (Botoes <= 0) {
        // Without buttons the form has no frame and the panel fills it. Returning here leaves both
        // button pointers null, which keyPressEvent tests.
        f->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        f->pnlDinamico->setGeometry(0, 0, Largura, Altura);
        return f;
    }
    f->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint);
    // The bottom 75 pixels are kept for the buttons. With Altura 200 the panel is 125 high and the
    // buttons run from 130 to 165.
    f->pnlDinamico->setGeometry(0, 0, Largura, Altura - 75);
    auto* ok = new QPushButton(Legendas.value(0), f);
    ok->setObjectName(QStringLiteral("btnConfirmar"));
    ok->setIcon(f->style()->standardIcon(QStyle::SP_DialogOkButton));
    // A state missing from the list means enabled, and a missing caption gives an empty text, so
    // short lists do not fail.
    ok->setEnabled(Habilitados.value(0, true));
    // With autoDefault off the button does not take Enter itself; the key reaches the form's
    // keyPressEvent, which clicks it.
    ok->setAutoDefault(false);
    const int topo = Altura - 70;
    // Two buttons side by side around the middle; one alone centred (half-pixel rounded to even).
    const int esquerdaOk = Botoes == 2 ? int(std::nearbyint(Largura / 2.0 - 95)) : int(std::nearbyint(Largura / 2.0 - 47.5));
    // For Largura 600, two buttons start at 205 and 300 and touch in the middle; a single one
    // gives 252.5, rounded to 252.
    ok->setGeometry(esquerdaOk, topo, 95, 35);
    QObject::connect(ok, &QPushButton::clicked, f, &QDialog::accept);
    f->btnDinamicoConfirmar = ok;
    if (Botoes >= 2) {
        auto* cancela = new QPushButton(Legendas.value(1), f);
        cancela->setObjectName(QStringLiteral("btnCancelar"));
        cancela->setIcon(f->style()->standardIcon(QStyle::SP_DialogCancelButton));
        cancela->setEnabled(Habilitados.value(1, true));
        cancela->setAutoDefault(false);
        cancela->setGeometry(int(std::nearbyint(Largura / 2.0)), topo, 95, 35);
        QObject::connect(cancela, &QPushButton::clicked, f, &QDialog::reject);
        f->btnDinamicoCancelar = cancela;
    }
    return f;
}

QLabel* AdicionaRotuloDinamico(TfrmDinamico* f, int Topo, const QString& Texto, int Esquerda) {
    auto* l = new QLabel(Texto, f->pnlDinamico);
    l->move(Esquerda, Topo);
    l->adjustSize();
    // A child added to a panel already on screen stays hidden until shown explicitly.
    l->show();
    return l;
}

namespace {

// The password column shows bullets and is typed masked: a database password is never shown.
class TDelegadoSenha : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& v, const QLocale&) const override {
        // The count of bullets is fixed at eight, so the length of the password is not revealed;
        // an empty cell stays empty to show that none is set.
        return v.toString().isEmpty() ? QString() : QString(8, QChar(0x25CF));
    }
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(pai);
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(30);
        return e;
    }
};

class TGradeAlias : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // While a cell is being edited, Delete, Insert and Down belong to the editor and must not
        // remove or add rows.
        if (state() != QAbstractItemView::EditingState) {
            if (e->key() == Qt::Key_Delete && currentRow() >= 0) {
                if (orv::Confirma(QStringLiteral("Deseja excluir a configuração do BD?"))) removeRow(currentRow());
                return;
            }
            // Insert, or Down on the last row, appends an entry as a data grid does.
            if (e->key() == Qt::Key_Insert || (e->key() == Qt::Key_Down && currentRow() == rowCount() - 1)) {
                // Down also works in an empty grid: the current row and rowCount() - 1 are then
                // both -1, so the first row is added.
                insertRow(rowCount());
                setCurrentCell(rowCount() - 1, 0);
                return;
            }
        }
        QTableWidget::keyPressEvent(e);
    }
};

}  // namespace

bool EditaAlias(QWidget* pai) {
    QList<TAliasBD> aliases;
    try {
        aliases = CarregaAliases();
    } catch (const EOrvalis& e) {
        // The list stays empty after a failed read, and the editor still opens so that it can be
        // entered again.
        MostraErro(e.Mensagem() + QStringLiteral("\r\nA lista será criada novamente ao confirmar."));
    }
    // The pointer owns the form and deletes it on every way out, even when it has a parent, which
    // then drops it from its children.
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Configuração BD"), 200, 600, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")},
                                                     {true, true}, pai));
    auto* grade = new TGradeAlias(0, 5, f->pnlDinamico);
    grade->setObjectName(QStringLiteral("dbgAlias"));
    grade->setHorizontalHeaderLabels({QStringLiteral("NomeAlias"), QStringLiteral("Servidor"), QStringLiteral("PathBD"),
                                      QStringLiteral("UsuarioBD"), QStringLiteral("SenhaBD")});
    // The grid does not take ownership of a delegate, so the grid is made its parent. The mask
    // affects display and typing only: the item keeps the real password, which the save reads
    // back.
    grade->setItemDelegateForColumn(4, new TDelegadoSenha(grade));
    grade->horizontalHeader()->setStretchLastSection(true);
    grade->setGeometry(f->pnlDinamico->rect().adjusted(2, 2, -2, -2));
    for (const TAliasBD& a : aliases) {
        const int r = grade->rowCount();
        grade->insertRow(r);
        const QString v[] = {a.NomeAlias, a.Servidor, a.PathBD, a.UsuarioBD, a.SenhaBD};
        for (int c = 0; c < 5; ++c) grade->setItem(r, c, new QTableWidgetItem(v[c]));
    }
    if (grade->rowCount() == 0) grade->insertRow(0);
    // Confirm saves first and closes only when the list was written.
    QObject::disconnect(f->btnDinamicoConfirmar, &QPushButton::clicked, f.get(), &QDialog::accept);
    // The capture by reference holds because the form runs inside this function, so the grid and
    // the form still exist at each click.
    QObject::connect(f->btnDinamicoConfirmar, &QPushButton::clicked, f.get(), [&] {
        grade->setCurrentItem(nullptr);  // posts an edit in progress
        QList<TAliasBD> novos;
        for (int r = 0; r < grade->rowCount(); ++r) {
            // A cell never filled in an appended row has no item and reads as empty text.
            auto texto = [&](int c) { return grade->item(r, c) ? grade->item(r, c)->text() : QString(); };
            TAliasBD a{texto(0), texto(1), texto(2), texto(3), texto(4)};
            // The password is not trimmed in this test: one made of spaces still counts as content
            // and keeps the row.
            if (a.NomeAlias.trimmed().isEmpty() && a.Servidor.trimmed().isEmpty() && a.PathBD.trimmed().isEmpty() &&
                a.UsuarioBD.trimmed().isEmpty() && a.SenhaBD.isEmpty())
                continue;  // an appended row left blank
            novos << a;
        }
        try {
            GravaAliases(novos);
            f->accept();
        } catch (const EOrvalis& e) {
            MostraAviso(e.Mensagem());
        }
    });
    return f->exec() == QDialog::Accepted;
}

}  // namespace orv
