-- The report user reads the tables that keep secrets only through their REL_ views, which the
-- schema update rebuilds after every script and which leave those columns out.
08600 COMMENT ON COLUMN USUARIOS.SENHA IS 'Argon2id hash; not readable by the report user (REL_USUARIOS has the other columns)'*
