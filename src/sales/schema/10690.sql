-- The fiscal printer on which the point of sale printed a pre-sale's coupon (its serial, as the ECF
-- table keeps it), recorded with the coupon's COO: two printers of a shop count their COOs apart and
-- may give the same number on the same day.
10690 ALTER TABLE PDVPEDVENDA ADD SERIEECF VARCHAR(20)*
