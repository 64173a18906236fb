#pragma once
// Small input rules the cash and bank windows share: codes typed as digits only, names in upper
// case as typed, and the values of code and date edits.
#include "foundation/windows/untDbzLookupEdit.h"

#include <QDate>
#include <QLineEdit>
#include <optional>

namespace orv::bancos {

// Anything but digits is dropped as it is typed.
inline void SoDigitos(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        QString d;
        for (QChar c : t)
            if (c.isDigit()) d += c;
        if (d != t) e->setText(d);
    });
}

// Letters become upper case as they are typed, the cursor staying where it was.
inline void Maiusculas(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t == t.toUpper()) return;
        const int p = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(p);
    });
}

// The whole number typed; none when empty or not a number.
inline std::optional<int> CodigoDe(const QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Whether any digit was typed in a masked edit.
inline bool Digitado(const QLineEdit* e) {
    for (QChar c : e->text())
        if (c.isDigit()) return true;
    return false;
}

// The date of a "99/99/9999" edit: invalid when nothing or no date was typed (Digitado tells which).
inline QDate DataDe(const QLineEdit* e) {
    return Digitado(e) ? QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy")) : QDate();
}

// A name lookup over a chart view (code and name columns) tied to its code edit, listed by name.
inline void ConfiguraBuscaPlano(TDBZLookUpEdit* l, const QString& tabela, const QString& colCodigo, const QString& colNome,
                                const QString& edicaoCodigo, const QString& titulo, const QStringList& titulos,
                                const QString& naoEncontrado) {
    l->setTableName(tabela);
    l->setLookUpField(colNome);
    l->setListFields({colCodigo, colNome});
    l->setReturnField(colCodigo);
    l->setSortField(colNome);
    l->setEditName(edicaoCodigo);
    l->setLookUpWindowCaption(titulo);
    l->setColTitles(titulos);
    l->setMessageNotFound(naoEncontrado);
}

// A name look-up over a table: the names searched by their beginning, listed under their column
// titles, the chosen row's code written into the code edit named `edit`.
inline void ConfiguraNomeBusca(TDBZLookUpEdit* l, const char* tabela, const char* nome, const QStringList& colunas, const char* codigo,
                           const char* edit, const char* titulo, const QStringList& titulos, const char* naoAchou) {
    l->setTableName(QString::fromLatin1(tabela));
    l->setLookUpField(QString::fromLatin1(nome));
    l->setListFields(colunas);
    l->setReturnField(QString::fromLatin1(codigo));
    l->setSortField(QString::fromLatin1(nome));
    l->setEditName(QString::fromLatin1(edit));
    l->setLookUpWindowCaption(QString::fromUtf8(titulo));
    l->setColTitles(titulos);
    l->setMessageNotFound(QString::fromUtf8(naoAchou));
    l->setGridOptions(l->GridOptions() | TDBZLookUpEdit::goTitles);
}

}  // namespace orv::bancos
