-- The fiscal printer on which the point of sale printed a pre-sale's coupon (its serial, as the ECF
-- table keeps it), recorded with the coupon's COO: two printers of a shop count their COOs apart and
-- may give the same number on the same day. Added where the database lacks it.
10690 EXECUTE BLOCK AS
10690 BEGIN
10690   IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'PDVPEDVENDA'
10690                   AND RDB$FIELD_NAME = 'SERIEECF')) THEN
10690     EXECUTE STATEMENT 'ALTER TABLE PDVPEDVENDA ADD SERIEECF VARCHAR(20)';
10690 END*
