// Qt's own dialogs speak Portuguese: the file dialog is Qt's (the desktop's would keep its own
// language) and its labels come from the pt_BR translation.
#include "shell/windows/Aplicacao.h"

#include <QFileDialog>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(Idioma, DialogoDeArquivosDoQtEmPortugues) {
    const bool antes = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    const QList<QTranslator*> t = orv::PreparaIdioma(*qApp);
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    if (t.isEmpty()) {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, antes);
        GTEST_SKIP() << "tradução pt_BR do Qt não instalada";
    }
    {
        QFileDialog d;
        EXPECT_NE(d.labelText(QFileDialog::FileName), "File &name:");
        EXPECT_NE(d.labelText(QFileDialog::LookIn), "Look in:");
        EXPECT_NE(d.labelText(QFileDialog::Reject), "Cancel");
    }
    // Other tests expect the untranslated texts.
    for (QTranslator* x : t) {
        QCoreApplication::removeTranslator(x);
        delete x;
    }
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, antes);
}
