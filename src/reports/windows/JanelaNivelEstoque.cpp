/*
 * Provides the filter handling shared by the stock-level windows. A derived window builds its form
 * and then calls Monta, which finds the controls by object name and keeps pointers to them. Filtro
 * and ValidaCampos work through those pointers, so neither may run before Monta. Controls a form
 * may lack are left null and skipped, and m_nivel, fixed at construction, tells the report which
 * level is wanted.
 */
#include "reports/windows/JanelaNivelEstoque.h"

#include "foundation/windows/untDbzLookupEdit.h"

#include <QCheckBox>
#include <QPushButton>

namespace orv::relatorios {

TJanelaNivelEstoque::TJanelaNivelEstoque(TNivelEstoque nivel, QWidget* parent) : TfrmRelatorio(parent), m_nivel(nivel) {}

// findChild gives null when the name or the class does not match. The group fields, m_tipo and
// m_referenciaInterna are tested before use; the maker, description, curve, inactive and
// print-order controls are used without a test, so each form must have them.
void TJanelaNivelEstoque::Monta() {
    auto edit = [this](const char* n) { return findChild<QLineEdit*>(QLatin1String(n)); };
    auto lookup = [this](const char* n) { return findChild<TDBZLookUpEdit*>(QLatin1String(n)); };
    m_codFabr = edit("mseCodFabr");
    m_codDescPro = edit("mseCodDescPro");
    m_codGrupo = edit("mseCodGrupo");
    m_codSubGru = edit("mseCodSubGru");
    m_curva = edit("mseCurva");
    m_desFabr = lookup("dbleDesFabr");
    m_descDescPro = lookup("dbleDescDescPro");
    m_descGru = lookup("dbleDescGru");
    m_descSubGru = lookup("dbleDescSubGru");
    m_inativo = findChild<QCheckBox*>(QStringLiteral("chbInativo"));
    m_referenciaInterna = findChild<QCheckBox*>(QStringLiteral("chbReferenciaInterna"));
    m_tipo = findChild<QGroupBox*>(QStringLiteral("rdgTipo"));
    m_ordem = findChild<QGroupBox*>(QStringLiteral("rdgOrdem"));

    SoDigitos(m_codFabr);
    SoDigitos(m_codDescPro);
    ConfiguraLookup(m_desFabr, QStringLiteral("FABRICANTES"), QStringLiteral("DESFABR"), QStringLiteral("CODFABR"),
                    QStringLiteral("mseCodFabr"), QStringLiteral("Fabricantes"), {QStringLiteral("Código"), QStringLiteral("Fabricante")});
    ConfiguraLookup(m_descDescPro, QStringLiteral("DESCPROD"), QStringLiteral("DESCDESCPRO"), QStringLiteral("CODDESCPRO"),
                    QStringLiteral("mseCodDescPro"), QStringLiteral("Descrições de produtos"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição")});
    PareiaCodigo(m_codFabr, m_desFabr);
    PareiaCodigo(m_codDescPro, m_descDescPro);
    // mseCodGrupo stands for the whole set: a form that has it must also have mseCodSubGru and
    // both group lookups.
    if (m_codGrupo) {
        SoDigitos(m_codGrupo);
        SoDigitos(m_codSubGru);
        ConfiguraLookup(m_descGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                        QStringLiteral("mseCodGrupo"), QStringLiteral("Grupos de produtos"), {QStringLiteral("Código"), QStringLiteral("Grupo")});
        ConfiguraLookup(m_descSubGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                        QStringLiteral("mseCodSubGru"), QStringLiteral("Grupos de produtos"),
                        {QStringLiteral("Código"), QStringLiteral("SubGrupo")});
        PareiaCodigo(m_codGrupo, m_descGru, m_codSubGru);
        PareiaCodigo(m_codSubGru, m_descSubGru, m_curva);
    }
    // Two characters: the classes the purchasing subsystem stores are up to two long.
    m_curva->setMaxLength(2);
    // textEdited fires for typing but not for setText, so the handler does not call itself.
    // setText moves the cursor to the end, hence the restore: typing "b" before "A" gives "BA"
    // with the cursor still at 1.
    connect(m_curva, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int c = m_curva->cursorPosition();
        m_curva->setText(t.toUpper());
        m_curva->setCursorPosition(c);
    });
    Inicializa(findChild<QPushButton*>(QStringLiteral("bitImprimir")), findChild<QPushButton*>(QStringLiteral("bitCancelar")));
}

TFiltroEstoque TJanelaNivelEstoque::Filtro() const {
    TFiltroEstoque f;
    f.Nivel = m_nivel;
    f.CodFabr = m_codFabr->text();
    f.CodDescPro = m_codDescPro->text();
    // Normalised again because text set by code does not pass through the typing handler; " a"
    // becomes "A".
    f.Curva = m_curva->text().trimmed().toUpper();
    f.Inativos = m_inativo->isChecked();
    f.Ordem = ItemMarcado(m_ordem);
    if (m_codGrupo) {
        f.CodGrupo = m_codGrupo->text();
        f.CodSubGru = m_codSubGru->text();
    }
    // A form without this group leaves Tipo at the filter's default, and likewise for
    // ReferenciaInterna below.
    if (m_tipo) f.Tipo = TTipoEstoqueZero(ItemMarcado(m_tipo));
    if (m_referenciaInterna) f.ReferenciaInterna = m_referenciaInterna->isChecked();
    return f;
}

// The maker is checked before the description, and the level only selects the wording of the
// second message.
bool TJanelaNivelEstoque::ValidaCampos() {
    if (!CodigoValido(m_codFabr, m_desFabr, QStringLiteral("Fabricante inválido!"))) return false;
    return CodigoValido(m_codDescPro, m_descDescPro,
                        m_nivel == TNivelEstoque::ZeroOuNegativo ? QStringLiteral("Descrição de produto inválida!")
                                                                 : QStringLiteral("Descrição do produto inválida!"));
}

void TJanelaNivelEstoque::ImprimeRelatorio() { ImprimeEstoque(Filtro()); }

}  // namespace orv::relatorios
