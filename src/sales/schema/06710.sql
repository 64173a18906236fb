-- The terminal that holds an open quote: a second terminal opening it sees it read-only, and the
-- bulk delete, the single delete and the take-over leave a quote held elsewhere alone.
06710 ALTER TABLE ORCAMENTOS
06710   ADD TERMINALORC VARCHAR(100)*

-- The quote selection lists the newest quotes first.
06710 CREATE DESCENDING INDEX ORCAMENTOS_CODORC_DESC ON ORCAMENTOS (CODORC)*

