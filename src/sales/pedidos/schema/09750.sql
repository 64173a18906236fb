-- A customer credit falls due on the day it is written unless the shop saves its own term: the
-- 90 days that earlier databases were given are dropped, a term the shop changed stays.
09750 DELETE FROM VALORESPADRAO WHERE MODULO = 'frmPV' AND CAMPO = 'edtValCred' AND VALOR = '90'*
