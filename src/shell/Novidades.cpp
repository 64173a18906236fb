/*
 * Turns the built-in news text into TNovidade records and keeps, for each user, the last issue he
 * chose to hide. LeNovidades parses TextoNovidades, EdicaoAtual takes the current issue from the
 * last record, and ExibeNovidadesAoEntrar compares it with the number OcultaNovidades stored in
 * Usuarios.
 */
#include "shell/Novidades.h"

#include "foundation/BiblioBanco.h"

#include <QStringList>

namespace orv {

const QString& TextoNovidades() {
    // Add news at the end, because the last line gives the current issue, here 12. A '|' inside a
    // title or description would make a seventh field and LeNovidades would refuse the line.
    static const QString texto = QStringLiteral(
        "0|6100|10/02/2024|3|Lista de bancos de dados|A lista de bancos de dados pode ser editada na tela de acesso, no botão ao lado da base de dados.\n"
        "0|6100|10/02/2024|3|Senhas protegidas|As senhas dos usuários passam a ser guardadas de forma irreversível. No primeiro acesso cada usuário define a sua.\n"
        "1|402|15/02/2024|3|Orvalis Fiscal|Ajustes na emissão de notas de entrada.\n"
        "0|6150|20/05/2024|11|Backup automático|O backup passa a ser feito pelo próprio servidor e copiado para a pasta do sistema a cada 5 horas.\n"
        "0|6168|01/08/2024|12|Janelas abertas|O menu Janelas mostra todas as janelas abertas; Ctrl+Tab volta para a janela atual.\n"
        "0|6168|01/08/2024|12|Troca de usuário|Alterar usuário volta para a tela de acesso sem fechar o sistema.\n"
        "1|410|01/08/2024|12|Orvalis Fiscal|Nova versão do Orvalis Fiscal disponível em Utilitários > Baixar arquivos.\n");
    return texto;
}

QList<TNovidade> LeNovidades(const QString& texto) {
    QList<TNovidade> r;
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    // Blank lines are skipped but still counted, so the number in the error is the line's real
    // place in the text.
    for (int i = 0; i < linhas.size(); ++i) {
        const QString l = linhas[i].trimmed();
        if (l.isEmpty()) continue;
        const QStringList c = l.split(QLatin1Char('|'));
        bool ok1 = false, ok2 = false;
        TNovidade n;
        if (c.size() == 6) {
            n.Modulo = c[0].trimmed().toInt(&ok1);
            n.VersaoNews = c[3].trimmed().toInt(&ok2);
        }
        if (c.size() != 6 || !ok1 || !ok2)
            throw EOrvalis(QStringLiteral("Linha %1 das novidades inválida!").arg(i + 1));
        n.Versao = c[1].trimmed().left(4);
        n.Data = c[2].trimmed();
        n.Titulo = c[4].left(100);
        n.Descricao = c[5].left(300);
        r << n;
    }
    return r;
}

int EdicaoAtual(const QList<TNovidade>& novidades) { return novidades.isEmpty() ? 0 : novidades.last().VersaoNews; }

QString NomeModuloNovidade(int modulo) {
    switch (modulo) {
    case 0: return QStringLiteral("Orvalis Gestão");
    case 1: return QStringLiteral("Orvalis Fiscal");
    case 2: return QStringLiteral("Cotação on-line");
    case 3: return QStringLiteral("Orvalis PDV");
    }
    // LeNovidades does not check module codes, so an unlisted one gets this empty name.
    return QString();
}

int VersaoNewsUsuario(int codUsuario) {
    // toInt would turn NULL into 0, the issue EdicaoAtual gives for an empty list, hence the
    // separate -1.
    const QVariant v = ValorSQL(QStringLiteral("Select VersaoNews From Usuarios Where CodUsuario = :pCodUsuario"), {codUsuario});
    return v.isNull() ? -1 : v.toInt();
}

// With 11 stored and 12 current the news shows; once 12 is stored it stays hidden until the issue
// changes.
bool ExibeNovidadesAoEntrar(int codUsuario, int edicaoAtual) { return VersaoNewsUsuario(codUsuario) != edicaoAtual; }

void OcultaNovidades(int codUsuario, int edicao) {
    ExecutaSQL(QStringLiteral("Update Usuarios Set VersaoNews = :pVersaoNews Where CodUsuario = :pCodUsuario"),
               {edicao, codUsuario});
}

}  // namespace orv
