-- Moved by every save of the configuration window: a window that read an older value does not
-- overwrite what another workstation saved in between.
06071 ALTER TABLE CONFIG ADD SEQALTERACAO INTEGER DEFAULT 0 NOT NULL*

