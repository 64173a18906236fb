#include "catalog/EstoqueRemoto.h"

#include "foundation/Configuracao.h"
#include "foundation/Espera.h"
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
    for (qsizetype n = 0; n < lojas.size(); ++n) {
        const TServidorRemoto& s = lojas[n];
        TEstoqueRemoto base;
        base.Local = s.Nome;
        const QString quem = usuario.isEmpty() ? Instalacao::UsuarioLojas() : usuario;
        struct TResposta {
            QList<TProdutoRemoto> Achados;
            QString Erro;
        };
        TResposta resposta;
        // Each store is a wait of its own, off the window's thread; "Cancelar" ends the whole query at
        // once, even while the engine still tries to reach the store (its attempt is left to end by
        // the store's limit, with copies of what it needs).
        Aguarda(QStringLiteral("Consultando o estoque na loja %1...").arg(s.Nome), [&](TCancelamento& c) {
            if (lojas.size() > 1) c.Andamento(int(n), int(lojas.size()));
            resposta = AguardaSeparado<TResposta>(
                [caminho = s.Caminho, quem, senha = s.Senha, limiteMs, referenciaInterna, codProFabr] {
                    TResposta r;
                    try {
                        TLojaRemota loja(caminho, quem, senha, limiteMs);
                        loja.Conecta();
                        if (!referenciaInterna.trimmed().isEmpty())
                            r.Achados = loja.ProdutosPor(TReferenciaRemota::Interna, referenciaInterna);
                        if (r.Achados.isEmpty() && !codProFabr.trimmed().isEmpty())
                            r.Achados = loja.ProdutosPor(TReferenciaRemota::Fabricante, codProFabr);
                    } catch (const EOrvalis& e) {
                        r.Erro = e.Mensagem();
                    }
                    return r;
                });
        });
        const QList<TProdutoRemoto>& achados = resposta.Achados;
        const QString& erro = resposta.Erro;
        if (!erro.isEmpty()) {
            base.Status = QStringLiteral("Inalcançavel");
            base.Erro = erro;
            if (aviso) aviso(QStringLiteral("%1: %2").arg(s.Nome, erro));
            linhas << base;
            continue;
        }
        base.Status = QStringLiteral("Conectado");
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
    }
    return true;
}

}  // namespace orv
