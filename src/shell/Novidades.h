#pragma once
// Release news: what changed in each version of the management program and its sibling programs.
// The text the program carries has one line per news, six fields separated by '|':
// module (0 Orvalis Gestão, 1 Orvalis Fiscal, 2 Cotação on-line, 3 Orvalis PDV), the module's
// version, release date "dd/mm/yyyy", news issue, title, description. The last line's issue is the
// current one; USUARIOS.VERSAONEWS holds the last issue a user chose to stop seeing.
#include <QList>
#include <QString>

namespace orv {

struct TNovidade {
    int Modulo = 0;
    QString Versao;
    QString Data;
    int VersaoNews = 0;
    QString Titulo;     // up to 100 characters
    QString Descricao;  // up to 300 characters
};

const QString& TextoNovidades();
// Throws EOrvalis naming the line that does not have the six fields.
QList<TNovidade> LeNovidades(const QString& texto);
int EdicaoAtual(const QList<TNovidade>& novidades);  // 0 when there is none
QString NomeModuloNovidade(int modulo);

// NULL gives -1: a user who never ticked the box sees the news after every login.
int VersaoNewsUsuario(int codUsuario);
bool ExibeNovidadesAoEntrar(int codUsuario, int edicaoAtual);
void OcultaNovidades(int codUsuario, int edicao);

}  // namespace orv
