#include "catalog/EstoqueRemoto.h"

#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "platform/LojaRemota.h"

namespace orv {

bool ConsultaEstoques(const QString& codProFabr, const QString& referenciaInterna, QList<TEstoqueRemoto>& linhas,
                      const std::function<void(const QString&)>& aviso, int limiteMs, QSqlDatabase db,
                      const QString& usuario) {
    linhas.clear();
    QList<TServidorRemoto> lojas;
    for (const TServidorRemoto& s : ServidoresRemotos(db))
        if (s.PesqPro) lojas << s;
    if (lojas.isEmpty()) return false;
    for (const TServidorRemoto& s : lojas) {
        TEstoqueRemoto base;
        base.Local = s.Nome;
        try {
            TLojaRemota loja(s.Caminho, usuario.isEmpty() ? Instalacao::UsuarioLojas() : usuario, s.Senha, limiteMs);
            loja.Conecta();
            base.Status = QStringLiteral("Conectado");
            QList<TProdutoRemoto> achados;
            if (!referenciaInterna.trimmed().isEmpty()) achados = loja.ProdutosPor(TReferenciaRemota::Interna, referenciaInterna);
            if (achados.isEmpty() && !codProFabr.trimmed().isEmpty())
                achados = loja.ProdutosPor(TReferenciaRemota::Fabricante, codProFabr);
            if (achados.isEmpty()) {
                linhas << base;
                continue;
            }
            // A reference without its maker may match several products there: every one is shown.
            for (const TProdutoRemoto& p : achados) {
                TEstoqueRemoto l = base;
                l.Codigo = p.CodProFabr;
                l.Estoque = p.Estoque;
                l.PreVenda = p.PreVenda;
                l.TemValores = true;
                linhas << l;
            }
        } catch (const EOrvalis& e) {
            base.Status = QStringLiteral("Inalcançavel");
            base.Erro = e.Mensagem();
            if (aviso) aviso(QStringLiteral("%1: %2").arg(s.Nome, e.Mensagem()));
            linhas << base;
        }
    }
    return true;
}

}  // namespace orv
