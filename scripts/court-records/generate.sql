-- Fills the empty court-record tables (tests/fixtures/court-records-schema.sql) with synthetic
-- leads: the number of leads comes from the setting court_records.leads, filing dates lie in
-- the three years up to today, and the same number gives the same records on the same day.
-- Runs in one transaction, from psql (scripts/generate-court-records.sh) or as one script.
-- Person ids: defendants 1..N, then the plaintiffs. Charge, event and docket-entry ids are
-- derived from the lead id.

-- The statements are few and long: compiling them would cost more than it saves.
SET LOCAL jit = off;
-- Dates are written as text 'YYYY-MM-DD': the ISO output of a date, cheaper than to_char.
SET LOCAL DateStyle = 'ISO';
SELECT setseed(0.4242);

-- Word lists as functions the planner folds to constants: one array per statement, not per row.
CREATE FUNCTION pg_temp.word(list text[], r float8) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$ SELECT list[1 + floor(r * cardinality(list))::int] $$;   -- r in [0, 1)
CREATE FUNCTION pg_temp.word_at(list text[], i bigint) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$ SELECT list[1 + (i % cardinality(list))::int] $$;        -- i >= 0
CREATE FUNCTION pg_temp.male_names() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['James','John','Robert','Michael','William','David','Richard','Joseph','Thomas','Charles',
        'Christopher','Daniel','Matthew','Anthony','Mark','Donald','Steven','Paul','Andrew','Joshua',
        'Kenneth','Kevin','Brian','George','Timothy','Ronald','Edward','Jason','Jeffrey','Ryan',
        'Jacob','Gary','Nicholas','Eric','Jonathan','Stephen','Larry','Justin','Scott','Brandon',
        'Benjamin','Samuel','Gregory','Alexander','Frank','Patrick','Raymond','Jack','Dennis','Jerry',
        'Tyler','Aaron','Jose','Adam','Nathan','Henry','Douglas','Zachary','Peter','Kyle',
        'Luis','Carlos','Juan','Miguel','Andre','Marcus','Darnell','Tyrone','Hector','Omar'] $$;
CREATE FUNCTION pg_temp.female_names() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Mary','Patricia','Jennifer','Linda','Elizabeth','Barbara','Susan','Jessica','Sarah','Karen',
        'Lisa','Nancy','Betty','Margaret','Sandra','Ashley','Kimberly','Emily','Donna','Michelle',
        'Carol','Amanda','Dorothy','Melissa','Deborah','Stephanie','Rebecca','Sharon','Laura','Cynthia',
        'Kathleen','Amy','Angela','Shirley','Anna','Brenda','Pamela','Emma','Nicole','Helen',
        'Samantha','Katherine','Christine','Debra','Rachel','Carolyn','Janet','Catherine','Maria','Heather',
        'Diane','Ruth','Julie','Olivia','Joyce','Virginia','Victoria','Kelly','Lauren','Christina',
        'Ana','Rosa','Carmen','Keisha','Tamika','Latoya','Yolanda','Lucia','Gloria','Alicia'] $$;
CREATE FUNCTION pg_temp.surnames() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Smith','Johnson','Williams','Brown','Jones','Garcia','Miller','Davis','Rodriguez','Martinez',
        'Hernandez','Lopez','Gonzalez','Wilson','Anderson','Thomas','Taylor','Moore','Jackson','Martin',
        'Lee','Perez','Thompson','White','Harris','Sanchez','Clark','Ramirez','Lewis','Robinson',
        'Walker','Young','Allen','King','Wright','Scott','Torres','Nguyen','Hill','Flores',
        'Green','Adams','Nelson','Baker','Hall','Rivera','Campbell','Mitchell','Carter','Roberts',
        'Gomez','Phillips','Evans','Turner','Diaz','Parker','Cruz','Edwards','Collins','Reyes',
        'Stewart','Morris','Morales','Murphy','Cook','Rogers','Gutierrez','Ortiz','Morgan','Cooper',
        'Peterson','Bailey','Reed','Kelly','Howard','Ramos','Kim','Cox','Ward','Richardson',
        'Watson','Brooks','Chavez','Wood','James','Bennett','Gray','Mendoza','Ruiz','Hughes',
        'Price','Alvarez','Castillo','Sanders','Patel','Myers','Long','Ross','Foster','Jimenez',
        'Kowalski','Novak','Schmidt','Mueller','Yoder','Stoltzfus','Hoffman','Weaver','Zimmerman','Keller'] $$;
CREATE FUNCTION pg_temp.suffixes() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Jr.','Sr.','II','III','IV'] $$;
CREATE FUNCTION pg_temp.races() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['White','Black','Hispanic','Asian','Unknown'] $$;
CREATE FUNCTION pg_temp.counties() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Adams','Allegheny','Beaver','Bedford','Berks','Blair','Bradford','Bucks','Butler','Cambria',
        'Carbon','Centre','Chester','Clarion','Clearfield','Clinton','Columbia','Crawford','Cumberland','Dauphin',
        'Delaware','Elk','Erie','Fayette','Franklin','Fulton','Greene','Huntingdon','Indiana','Jefferson',
        'Juniata','Lackawanna','Lancaster','Lawrence','Lebanon','Lehigh','Luzerne','Lycoming','McKean','Mercer',
        'Mifflin','Monroe','Montgomery','Montour','Northampton','Perry','Philadelphia','Pike','Potter','Schuylkill'] $$;
CREATE FUNCTION pg_temp.townships() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Springfield','Franklin','Union','Washington','Lower Paxton','Derry','Hampden','Cumru','Manheim','Ephrata',
        'Hanover','Salisbury','Upper Darby','Middletown','Londonderry','Spring Garden','Penn','Jackson','Lower Macungie','Warwick'] $$;
CREATE FUNCTION pg_temp.streets() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Main St','Oak Ave','Maple Dr','Cedar Ln','Pine St','Elm St','Walnut St','Chestnut St','Market St','High St',
        'Church Rd','Mill Rd','Park Ave','Lincoln Hwy','Ridge Rd','Valley Rd','Hillside Ave','Spruce St','Locust St','Front St'] $$;
CREATE FUNCTION pg_temp.org_first() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Oak','River','Summit','Maple','Harbor','Keystone','Liberty','Pine','Cedar','Valley',
        'Meadow','Ridge','Stone','Lake','Forest','Bridge','Union','Capital','Pioneer','Heritage'] $$;
CREATE FUNCTION pg_temp.org_second() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Property Management','Apartments','Realty','Capital Funding','Credit Services',
        'Auto Finance','Medical Center','Housing Authority','Holdings','Federal Credit Union'] $$;
CREATE FUNCTION pg_temp.criminal_events() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Preliminary Hearing','Formal Arraignment','Status Conference'] $$;
CREATE FUNCTION pg_temp.summary_events() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Summary Trial','Summary Appeal Hearing'] $$;
CREATE FUNCTION pg_temp.times() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['08:30','09:00','09:30','10:00','10:30','11:00','13:00','13:30','14:00','15:00'] $$;
CREATE FUNCTION pg_temp.criminal_dispositions() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Held for Court','Guilty Plea','Held for Court','Withdrawn','Dismissed'] $$;
CREATE FUNCTION pg_temp.summary_dispositions() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Guilty','Guilty Plea','Not Guilty','Dismissed','Withdrawn'] $$;
CREATE FUNCTION pg_temp.given_names() RETURNS text[] LANGUAGE sql IMMUTABLE
  AS $$ SELECT pg_temp.male_names() || pg_temp.female_names() $$;

-- A bulk load: the foreign keys and secondary indexes of the court-record tables go for the
-- load and come back at its end (they are checked and built once, not row by row).
SET LOCAL maintenance_work_mem = '256MB';
CREATE TEMP TABLE gen_deferred AS
SELECT 1 AS step, format('ALTER TABLE %s DROP CONSTRAINT %I', conrelid::regclass, conname) AS drop_sql,
       format('ALTER TABLE %s ADD CONSTRAINT %I %s', conrelid::regclass, conname, pg_get_constraintdef(oid)) AS restore_sql
FROM pg_constraint
WHERE contype = 'f' AND conrelid = ANY (ARRAY['persons', 'attorneys', 'judges', 'leads', 'calendar_events', 'statutes',
                                              'lead_charges', 'docket_entries']::regclass[])
UNION ALL
SELECT 2, format('DROP INDEX %s', i.indexrelid::regclass), pg_get_indexdef(i.indexrelid)
FROM pg_index i
WHERE i.indrelid = ANY (ARRAY['persons', 'attorneys', 'judges', 'leads', 'calendar_events', 'statutes',
                              'lead_charges', 'docket_entries']::regclass[])
  AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conindid = i.indexrelid);
DO $$
DECLARE statement text;
BEGIN
  FOR statement IN SELECT drop_sql FROM gen_deferred ORDER BY step LOOP EXECUTE statement; END LOOP;
END $$;

CREATE TEMP TABLE gen_params AS SELECT current_setting('court_records.leads')::int AS n;
ANALYZE gen_params;

-- The offences: each description with the one section it comes from and its grade.
CREATE TEMP TABLE gen_offense AS
WITH o (title, section, sub, name, qualifier, grade) AS (
  VALUES
  -- Vehicle code, summary citations
  ('75', '3362', 'A1', 'Maximum Speed Limits', 'Exceeding Limit by 6 to 10 mph', 'S'),
  ('75', '3362', 'A1', 'Maximum Speed Limits', 'Exceeding Limit by 11 to 15 mph', 'S'),
  ('75', '3362', 'A1', 'Maximum Speed Limits', 'Exceeding Limit by 16 to 25 mph', 'S'),
  ('75', '3362', 'A1', 'Maximum Speed Limits', 'Exceeding Limit by More than 25 mph', 'S'),
  ('75', '3365', 'B', 'Special Speed Limitations', 'School Zone', 'S'),
  ('75', '3714', 'A', 'Careless Driving', NULL, 'S'),
  ('75', '3736', 'A', 'Reckless Driving', NULL, 'S'),
  ('75', '3112', 'A3I', 'Traffic-Control Signals', 'Failure to Stop at Red Signal', 'S'),
  ('75', '3112', 'A2', 'Traffic-Control Signals', 'Steady Yellow Signal', 'S'),
  ('75', '3323', 'B', 'Stop Signs and Yield Signs', 'Failure to Stop', 'S'),
  ('75', '3323', 'C', 'Stop Signs and Yield Signs', 'Failure to Yield', 'S'),
  ('75', '1501', 'A', 'Drivers Required to Be Licensed', NULL, 'S'),
  ('75', '1543', 'A', 'Driving While Operating Privilege Suspended or Revoked', NULL, 'S'),
  ('75', '1786', 'F', 'Required Financial Responsibility', 'Operating without Insurance', 'S'),
  ('75', '1301', 'A', 'Registration and Certificate of Title Required', 'Driving Unregistered Vehicle', 'S'),
  ('75', '1371', 'A', 'Operation Following Suspension of Registration', NULL, 'S'),
  ('75', '4703', 'A', 'Operation of Vehicle without Official Certificate of Inspection', NULL, 'S'),
  ('75', '4581', 'A2I', 'Restraint Systems', 'Driver Not Wearing Seat Belt', 'S'),
  ('75', '4581', 'A1', 'Restraint Systems', 'Child Restraint', 'S'),
  ('75', '3310', 'A', 'Following Too Closely', NULL, 'S'),
  ('75', '3309', '1', 'Driving on Roadways Laned for Traffic', 'Disregard Traffic Lane', 'S'),
  ('75', '3301', 'A', 'Driving on Right Side of Roadway', NULL, 'S'),
  ('75', '3305', '', 'Limitations on Overtaking on the Left', NULL, 'S'),
  ('75', '3745', 'A', 'Accidents Involving Damage to Unattended Vehicle or Property', NULL, 'S'),
  ('75', '3334', 'A', 'Turning Movements and Required Signals', 'No Turn Signal', 'S'),
  ('75', '3316', 'A', 'Prohibiting Text-Based Communications', NULL, 'S'),
  ('75', '4524', 'E1', 'Windshield Obstructions and Wipers', 'Sun Screening', 'S'),
  ('75', '4302', 'A1', 'Period for Requiring Lighted Lamps', NULL, 'S'),
  -- Vehicle code, criminal offences
  ('75', '3802', 'A1', 'Driving under the Influence', 'General Impairment, First Offense', 'M'),
  ('75', '3802', 'A1', 'Driving under the Influence', 'General Impairment, Second Offense', 'M'),
  ('75', '3802', 'B', 'Driving under the Influence', 'High Rate of Alcohol, First Offense', 'M'),
  ('75', '3802', 'B', 'Driving under the Influence', 'High Rate of Alcohol, Second Offense', 'M1'),
  ('75', '3802', 'C', 'Driving under the Influence', 'Highest Rate of Alcohol, First Offense', 'M'),
  ('75', '3802', 'C', 'Driving under the Influence', 'Highest Rate of Alcohol, Second Offense', 'M1'),
  ('75', '3802', 'C', 'Driving under the Influence', 'Highest Rate of Alcohol, Third Offense', 'F3'),
  ('75', '3802', 'D1', 'Driving under the Influence', 'Controlled Substance, First Offense', 'M'),
  ('75', '3802', 'D1', 'Driving under the Influence', 'Controlled Substance, Second Offense', 'M1'),
  ('75', '3802', 'E', 'Driving under the Influence', 'Minors', 'M'),
  ('75', '1543', 'B1', 'Driving While Operating Privilege Suspended or Revoked', 'DUI Related, Second Offense', 'M3'),
  ('75', '3733', 'A', 'Fleeing or Attempting to Elude Police Officer', NULL, 'M2'),
  ('75', '3733', 'A2', 'Fleeing or Attempting to Elude Police Officer', 'High-Speed Chase', 'F3'),
  ('75', '3742', 'A', 'Accidents Involving Death or Personal Injury', 'Personal Injury', 'M1'),
  ('75', '3742', 'B2', 'Accidents Involving Death or Personal Injury', 'Serious Bodily Injury', 'F3'),
  ('75', '3732', 'A', 'Homicide by Vehicle', NULL, 'F3'),
  -- Crimes code and others, misdemeanours and felonies
  ('18', '2701', 'A1', 'Simple Assault', 'Attempt to Cause or Cause Bodily Injury', 'M2'),
  ('18', '2701', 'A3', 'Simple Assault', 'Physical Menace', 'M2'),
  ('18', '2701', 'B1', 'Simple Assault', 'Fight or Scuffle Entered into by Mutual Consent', 'M3'),
  ('18', '2701', 'B2', 'Simple Assault', 'Bodily Injury to Child under 12 by Adult', 'M1'),
  ('18', '2702', 'A1', 'Aggravated Assault', 'Attempt to Cause Serious Bodily Injury', 'F1'),
  ('18', '2702', 'A3', 'Aggravated Assault', 'Bodily Injury to Police Officer', 'F2'),
  ('18', '2702', 'A4', 'Aggravated Assault', 'Bodily Injury with Deadly Weapon', 'F2'),
  ('18', '2702', 'A6', 'Aggravated Assault', 'Attempt by Physical Menace to Put Designated Individual in Fear', 'F2'),
  ('18', '2705', '', 'Recklessly Endangering Another Person', NULL, 'M2'),
  ('18', '2706', 'A1', 'Terroristic Threats', 'With Intent to Terrorize Another', 'M1'),
  ('18', '2706', 'A3', 'Terroristic Threats', 'Cause Serious Public Inconvenience', 'F3'),
  ('18', '2709', 'A3', 'Harassment', 'Engage in Course of Conduct or Repeatedly Commit Acts', 'M3'),
  ('18', '2709', 'A4', 'Harassment', 'Communicate Lewd, Threatening Language', 'M3'),
  ('18', '2709.1', 'A1', 'Stalking', 'Repeatedly Commit Acts to Cause Fear', 'M1'),
  ('18', '2709.1', 'A2', 'Stalking', 'Repeatedly Communicate to Cause Fear', 'M1'),
  ('18', '2718', 'A1', 'Strangulation', 'Applying Pressure to Throat or Neck', 'M2'),
  ('18', '2718', 'A1', 'Strangulation', 'Family or Household Member', 'F2'),
  ('18', '3502', 'A1I', 'Burglary', 'Overnight Accommodation, Person Present', 'F1'),
  ('18', '3502', 'A2', 'Burglary', 'Overnight Accommodation, No Person Present', 'F1'),
  ('18', '3502', 'A4', 'Burglary', 'Not Adapted for Overnight Accommodation, No Person Present', 'F2'),
  ('18', '3503', 'A1I', 'Criminal Trespass', 'Enter Structure', 'F3'),
  ('18', '3503', 'A1II', 'Criminal Trespass', 'Break into Structure', 'F2'),
  ('18', '3503', 'B1I', 'Criminal Trespass', 'Defiant Trespass, Actual Communication', 'M3'),
  ('18', '3304', 'A5', 'Criminal Mischief', 'Damage Property, Pecuniary Loss over $5000', 'F3'),
  ('18', '3304', 'A5', 'Criminal Mischief', 'Damage Property, Pecuniary Loss over $1000', 'M2'),
  ('18', '3304', 'A5', 'Criminal Mischief', 'Damage Property, Pecuniary Loss over $500', 'M3'),
  ('18', '3701', 'A1I', 'Robbery', 'Inflict Serious Bodily Injury', 'F1'),
  ('18', '3701', 'A1II', 'Robbery', 'Threaten Immediate Serious Bodily Injury', 'F1'),
  ('18', '3701', 'A1IV', 'Robbery', 'Inflict or Threaten Bodily Injury', 'F2'),
  ('18', '3701', 'A1V', 'Robbery', 'Take Property from Other by Force', 'F3'),
  ('18', '3921', 'A', 'Theft by Unlawful Taking', 'Movable Property, Value over $2000', 'F3'),
  ('18', '3921', 'A', 'Theft by Unlawful Taking', 'Movable Property, Value $200 to $2000', 'M1'),
  ('18', '3921', 'A', 'Theft by Unlawful Taking', 'Movable Property, Value $50 to $200', 'M2'),
  ('18', '3921', 'A', 'Theft by Unlawful Taking', 'Movable Property, Value under $50', 'M3'),
  ('18', '3921', 'A', 'Theft by Unlawful Taking', 'Motor Vehicle', 'F3'),
  ('18', '3922', 'A1', 'Theft by Deception', 'False Impression, Value over $2000', 'F3'),
  ('18', '3922', 'A1', 'Theft by Deception', 'False Impression, Value $200 to $2000', 'M1'),
  ('18', '3925', 'A', 'Receiving Stolen Property', 'Value over $2000', 'F3'),
  ('18', '3925', 'A', 'Receiving Stolen Property', 'Value $200 to $2000', 'M1'),
  ('18', '3925', 'A', 'Receiving Stolen Property', 'Value under $200', 'M2'),
  ('18', '3926', 'A1', 'Theft of Services', 'Acquisition of Services, Value $50 to $200', 'M2'),
  ('18', '3928', 'A', 'Unauthorized Use of Automobiles and Other Vehicles', NULL, 'M2'),
  ('18', '3929', 'A1', 'Retail Theft', 'Take Merchandise, Second Offense', 'M2'),
  ('18', '3929', 'A1', 'Retail Theft', 'Take Merchandise, Value over $1000', 'F3'),
  ('18', '3929', 'A1', 'Retail Theft', 'Take Merchandise, Third or Subsequent Offense', 'F3'),
  ('18', '3929', 'A3', 'Retail Theft', 'Transfer Merchandise to Another Container', 'M2'),
  ('18', '4101', 'A1', 'Forgery', 'Alter Writing of Another', 'M1'),
  ('18', '4101', 'A2', 'Forgery', 'Make or Execute Writing', 'F3'),
  ('18', '4101', 'A3', 'Forgery', 'Utter Forged Writing', 'F2'),
  ('18', '4105', 'A1', 'Bad Checks', 'Amount $500 to $999', 'M2'),
  ('18', '4105', 'A1', 'Bad Checks', 'Amount $1000 or More', 'M1'),
  ('18', '4106', 'A1I', 'Access Device Fraud', 'Use Counterfeit or Altered Device', 'F3'),
  ('18', '4106', 'A1II', 'Access Device Fraud', 'Use Device Issued to Another, Value $500 or More', 'F3'),
  ('18', '4106', 'A1II', 'Access Device Fraud', 'Use Device Issued to Another, Value under $500', 'M1'),
  ('18', '4120', 'A', 'Identity Theft', 'Value under $2000', 'M1'),
  ('18', '4120', 'A', 'Identity Theft', 'Value $2000 or More', 'F3'),
  ('18', '4304', 'A1', 'Endangering Welfare of Children', 'Parent or Guardian', 'M1'),
  ('18', '4304', 'A1', 'Endangering Welfare of Children', 'Course of Conduct', 'F3'),
  ('18', '4906', 'A', 'False Reports to Law Enforcement Authorities', 'Falsely Incriminate Another', 'M2'),
  ('18', '4906', 'B1', 'False Reports to Law Enforcement Authorities', 'Fictitious Report to Law Enforcement', 'M3'),
  ('18', '4910', '', 'Tampering with or Fabricating Physical Evidence', NULL, 'M2'),
  ('18', '4952', 'A1', 'Intimidation of Witnesses or Victims', 'Refrain from Reporting', 'M2'),
  ('18', '5101', '', 'Obstructing Administration of Law or Other Governmental Function', NULL, 'M2'),
  ('18', '5104', '', 'Resisting Arrest or Other Law Enforcement', NULL, 'M2'),
  ('18', '5121', 'A', 'Escape', NULL, 'F3'),
  ('18', '6105', 'A1', 'Persons Not to Possess, Use, Manufacture, Control, Sell or Transfer Firearms', NULL, 'F2'),
  ('18', '6106', 'A1', 'Firearms Not to Be Carried without a License', NULL, 'F3'),
  ('18', '6106', 'A2', 'Firearms Not to Be Carried without a License', 'Eligible for License', 'M1'),
  ('18', '3127', 'A', 'Indecent Exposure', NULL, 'M2'),
  ('18', '7512', 'A', 'Criminal Use of Communication Facility', NULL, 'F3'),
  ('18', '903', '', 'Criminal Conspiracy', 'Engaging in Retail Theft', 'M2'),
  ('18', '903', '', 'Criminal Conspiracy', 'Engaging in Theft by Unlawful Taking', 'M1'),
  ('18', '903', '', 'Criminal Conspiracy', 'Engaging in Burglary', 'F1'),
  ('18', '903', '', 'Criminal Conspiracy', 'Engaging in Manufacture, Delivery, or Possession with Intent to Deliver', 'F'),
  ('35', '780-113', 'A32', 'Use or Possession of Drug Paraphernalia', NULL, 'M'),
  ('35', '780-113', 'A31I', 'Possession of Marijuana', 'Small Amount for Personal Use', 'M'),
  ('34', '2307', 'A', 'Unlawful Taking or Possession of Game or Wildlife', 'Big Game, Closed Season', 'M2'),
  -- Crimes code and others, summary offences
  ('18', '2709', 'A1', 'Harassment', 'Subject Other to Physical Contact', 'S'),
  ('18', '2709', 'A2', 'Harassment', 'Follow Other in or about Public Place', 'S'),
  ('18', '2709', 'A7', 'Harassment', 'Repeatedly Communicate at Extremely Inconvenient Hours', 'S'),
  ('18', '5503', 'A1', 'Disorderly Conduct', 'Engage in Fighting', 'S'),
  ('18', '5503', 'A2', 'Disorderly Conduct', 'Unreasonable Noise', 'S'),
  ('18', '5503', 'A3', 'Disorderly Conduct', 'Obscene Language or Gesture', 'S'),
  ('18', '5503', 'A4', 'Disorderly Conduct', 'Hazardous or Physically Offensive Condition', 'S'),
  ('18', '5505', '', 'Public Drunkenness and Similar Misconduct', NULL, 'S'),
  ('18', '3929', 'A1', 'Retail Theft', 'Take Merchandise, First Offense, Value under $150', 'S'),
  ('18', '3503', 'B2', 'Criminal Trespass', 'Simple Trespasser', 'S'),
  ('18', '3304', 'A2', 'Criminal Mischief', 'Tamper with Tangible Property', 'S'),
  ('18', '4105', 'A1', 'Bad Checks', 'Amount under $200', 'S'),
  ('18', '6308', 'A', 'Purchase, Consumption, Possession or Transportation of Liquor or Malt or Brewed Beverages', 'Underage', 'S'),
  ('18', '6305', 'A1', 'Sale of Tobacco Products', 'Minor Possession', 'S'),
  ('18', '6501', 'A1', 'Scattering Rubbish', 'Deposit Waste upon Land or Highway', 'S'),
  ('18', '5511', 'C1', 'Cruelty to Animals', 'Neglect of Animal', 'S'),
  ('18', '7503', '', 'Cemetery and Church Property', NULL, 'S'),
  ('30', '2711', 'A', 'Fishing without a License', NULL, 'S'),
  ('30', '2502', 'C', 'Fishing in Closed Season', 'Trout', 'S'),
  ('34', '2711', 'A', 'Hunting without a License', NULL, 'S'),
  ('34', '2308', 'A4', 'Unlawful Devices and Methods', 'Artificial Light', 'S'),
  ('34', '2307', 'A', 'Unlawful Taking or Possession of Game or Wildlife', 'Small Game, Closed Season', 'S')
), drugs (drug) AS (
  VALUES ('Heroin'), ('Cocaine'), ('Crack Cocaine'), ('Fentanyl'), ('Methamphetamine'), ('Marijuana'),
         ('Oxycodone'), ('MDMA'), ('Alprazolam'), ('Buprenorphine')
), all_o AS (
  SELECT * FROM o
  UNION ALL
  SELECT '35', '780-113', 'A16', 'Possession of Controlled Substance', drug, 'M' FROM drugs
  UNION ALL
  SELECT '35', '780-113', 'A30', 'Manufacture, Delivery, or Possession with Intent to Deliver', drug, 'F' FROM drugs
)
SELECT CASE WHEN title = '75' AND grade = 'S' THEN 1 WHEN title = '75' THEN 2 WHEN grade <> 'S' THEN 3 ELSE 4 END AS cat,
       title || ' § ' || section || CASE WHEN sub <> '' THEN ' §§ ' || sub ELSE '' END AS full_code,
       name || coalesce(' - ' || qualifier, '') AS description, grade
FROM all_o;
CREATE TEMP TABLE gen_offense_n AS
SELECT cat, full_code, description, grade,
       row_number() OVER (PARTITION BY cat ORDER BY full_code, description) AS k, count(*) OVER (PARTITION BY cat) AS n
FROM gen_offense;

-- 3000 statutes in four ranges that the leads pick from: summary traffic citations (1-450),
-- criminal traffic offences (451-600), other misdemeanours and felonies (601-2400) and other
-- summary offences (2401-3000). An offence appears in several rows of its range (one per
-- version of the statute), each with the same code, description and grade.
CREATE TEMP TABLE gen_statute AS
WITH r (cat, first, last) AS (VALUES (1, 1, 450), (2, 451, 600), (3, 601, 2400), (4, 2401, 3000))
SELECT s AS id, o.full_code, o.description, o.grade,
       CASE o.grade WHEN 'F1' THEN 10 WHEN 'F2' THEN 9 WHEN 'F3' THEN 8 WHEN 'F' THEN 7 WHEN 'M1' THEN 6
                    WHEN 'M2' THEN 5 WHEN 'M3' THEN 4 WHEN 'M' THEN 3 ELSE 1 + s % 2 END AS severity_rank,
       o.grade LIKE 'F%' AS is_felony
FROM r CROSS JOIN LATERAL generate_series(r.first, r.last) s
JOIN gen_offense_n o ON o.cat = r.cat AND o.k = 1 + (s - r.first) % o.n;
ANALYZE gen_statute;
INSERT INTO statutes (id, full_code, description, severity_rank, is_felony)
SELECT id, full_code, description, severity_rank, is_felony FROM gen_statute;

INSERT INTO judges (id, honorific_prefix, given_name, first_initial, middle_name, middle_initials, surname,
                    generational_suffix)
WITH d AS MATERIALIZED (
  SELECT j, random() AS r1, random() AS r2, pg_temp.word(pg_temp.given_names(), random()) AS given,
         random() AS r4, pg_temp.word(pg_temp.given_names(), random()) AS middle, random() AS r6
  FROM generate_series(1, 250) j
)
SELECT j, CASE WHEN r1 < 0.7 THEN 'Hon.' END, CASE WHEN r2 < 0.85 THEN given END, left(given, 1),
       CASE WHEN r4 < 0.4 THEN middle END, CASE WHEN r4 < 0.4 THEN left(middle, 1) END,
       CASE WHEN r6 < 0.99 THEN pg_temp.word(pg_temp.surnames(), r6 / 0.99) END,
       CASE WHEN r1 > 0.95 THEN pg_temp.word(ARRAY['Jr.', 'Sr.', 'III'], (r1 - 0.95) / 0.05) END
FROM d;

INSERT INTO attorneys (id, name, firm, phone)
WITH d AS MATERIALIZED (
  SELECT a, random() AS r, pg_temp.word(pg_temp.given_names(), random()) AS given,
         pg_temp.word(pg_temp.surnames(), random()) AS surname, pg_temp.word(pg_temp.surnames(), random()) AS partner
  FROM generate_series(1, 3000) a
)
SELECT a, given || ' ' || surname,
       CASE WHEN r < 0.3 THEN NULL WHEN r < 0.6 THEN 'Law Office of ' || given || ' ' || surname
            ELSE surname || ' & ' || partner || ' LLP' END,
       CASE WHEN r < 0.9 THEN '(' || (200 + a % 800) || ') 555-' || lpad((a * 7 % 10000)::text, 4, '0') END
FROM d;

-- Six magisterial district courts per county, each with its township.
CREATE TEMP TABLE gen_courts AS
SELECT c AS id, pg_temp.word_at(pg_temp.counties(), (c - 1) / 6) AS county,
       format('MDJ-%s-%s-%s', lpad(((c - 1) / 6 + 1)::text, 2, '0'), 1 + (c - 1) % 3, lpad((1 + (c - 1) % 6)::text, 2, '0')) AS office,
       format('%s%s%s', lpad(((c - 1) / 6 + 1)::text, 2, '0'), 1 + (c - 1) % 3, lpad((1 + (c - 1) % 6)::text, 2, '0')) AS code,
       pg_temp.word_at(pg_temp.townships(), c * 7) || ' Twp' AS township
FROM generate_series(1, 6 * cardinality(pg_temp.counties())) c;

-- One row per lead with every random choice made once, and the course of its case: up to three
-- hearings from a week after filing, none planned past the next one still ahead, the last
-- sometimes not dated yet; a held hearing may be continued to the next. Cases filed in the
-- last 120 days are still active; a closed or adjudicated one was decided at its last hearing.
CREATE TEMP TABLE gen_lead AS
WITH d AS MATERIALIZED (
  SELECT i, random() AS r_type, random() AS r_court, random() AS r_day, random() AS r_status, random() AS r_phase,
         random() AS r_sex, random() AS r_given, random() AS r_surname, random() AS r_middle, random() AS r_extra,
         random() AS r_plaintiff, random() AS r_attorney, random() AS r_judge, random() AS r_amount,
         random() AS r_enrich, random() AS r_statute, random() AS r_charges, random() AS r_events
  FROM gen_params, generate_series(1, n) i
), t AS (
  SELECT d.*,
         CASE WHEN r_type < 0.42 THEN 'Criminal' WHEN r_type < 0.67 THEN 'Traffic' WHEN r_type < 0.81 THEN 'Civil'
              WHEN r_type < 0.96 THEN 'Landlord/Tenant' ELSE 'Non-Traffic' END AS case_type,
         current_date - floor(r_day * 1096)::int AS filed,
         CASE WHEN r_events < 0.2 THEN 0 WHEN r_events < 0.6 THEN 1 WHEN r_events < 0.9 THEN 2 ELSE 3 END AS drawn_events
  FROM d
), h AS (
  SELECT t.*,
         CASE WHEN filed > current_date - 120 OR r_status < 0.55 THEN 'Active' WHEN r_status < 0.85 THEN 'Closed'
              WHEN r_status < 0.97 THEN 'Inactive' ELSE 'Adjudicated' END AS case_status,
         filed + 7 + i % 14 AS h1, filed + 7 + i % 14 + (21 + i * 3 % 15) AS h2,
         filed + 7 + i % 14 + 2 * (21 + i * 3 % 15) AS h3
  FROM t
), e AS (
  SELECT h.*,
         CASE WHEN drawn_events >= 2 AND h1 > current_date THEN 1
              WHEN drawn_events = 3 AND h2 > current_date THEN 2 ELSE drawn_events END AS events
  FROM h
)
SELECT i AS id, case_type, case_type IN ('Civil', 'Landlord/Tenant') AS civil,
       1 + floor(r_court * 6 * cardinality(pg_temp.counties()))::int AS court,
       filed, case_status,
       CASE WHEN r_phase < 0.95 THEN 'complete' WHEN r_phase < 0.985 THEN 'pending' ELSE 'failed' END AS phase,
       r_sex < 0.7 AS male,
       CASE WHEN r_sex < 0.7 THEN pg_temp.word(pg_temp.male_names(), r_given)
            ELSE pg_temp.word(pg_temp.female_names(), r_given) END AS given,
       pg_temp.word(pg_temp.surnames(), r_surname) AS surname,
       CASE case_type WHEN 'Traffic' THEN 1 + floor(r_statute * 450)::int
                      WHEN 'Non-Traffic' THEN 2401 + floor(r_statute * 600)::int
                      WHEN 'Criminal' THEN 451 + floor(r_statute * 1950)::int END AS statute,
       1 + floor(r_charges * r_charges * 5)::int AS charges,
       events,
       -- hearing k's date; null when there is no hearing k or it is not dated yet
       CASE WHEN events >= 1 AND NOT (events = 1 AND undated) THEN h1 END AS h1,
       CASE WHEN events >= 2 AND NOT (events = 2 AND undated) THEN h2 END AS h2,
       CASE WHEN events >= 3 AND NOT (events = 3 AND undated) THEN h3 END AS h3,
       events > 1 AND (i + 1) % 5 = 0 AS continued1, events > 2 AND (i + 2) % 5 = 0 AS continued2,
       CASE WHEN case_status IN ('Closed', 'Adjudicated') THEN
         CASE events WHEN 0 THEN filed + 30 + i % 30 WHEN 1 THEN h1 WHEN 2 THEN h2 ELSE h3 END END AS decided,
       r_middle, r_extra, r_plaintiff, r_attorney, r_judge, r_amount, r_enrich
FROM e CROSS JOIN LATERAL (SELECT case_status = 'Active' AND i % 12 = 0 AS undated) u;
ANALYZE gen_lead;

-- Plaintiffs after the defendants: 200 organizations in four spellings each (the first ones
-- file the most cases; landlords in the landlord/tenant cases, creditors in the civil ones),
-- 2000 private landlords and creditors, and the Commonwealth of the criminal, traffic and
-- non-traffic cases.
CREATE TEMP TABLE gen_plaintiff AS
SELECT p.n + (o - 1) * 4 + v + 1 AS id, NULL::text AS given,
       CASE WHEN x.kind = 'Housing Authority' THEN
              CASE v WHEN 0 THEN name WHEN 1 THEN upper(name) WHEN 2 THEN replace(name, 'Housing Authority', 'Hsg Auth')
                     ELSE replace(name, 'Housing Authority', 'Housing Auth.') END
            WHEN x.kind IN ('Medical Center', 'Federal Credit Union') THEN
              CASE v WHEN 0 THEN name WHEN 1 THEN name || ', Inc.' WHEN 2 THEN upper(name)
                     ELSE replace(replace(name, 'Medical Center', 'Med Ctr'), 'Federal Credit Union', 'FCU') END
            ELSE CASE v WHEN 0 THEN name || ' LLC' WHEN 1 THEN name || ', LLC' WHEN 2 THEN upper(name) || ' LLC'
                        ELSE replace(replace(name, 'Management', 'Mgmt'), 'Apartments', 'Apts') || ' L.L.C.' END
       END AS surname,
       true AS is_organization
FROM gen_params p CROSS JOIN generate_series(1, 200) o CROSS JOIN generate_series(0, 3) v
CROSS JOIN LATERAL (SELECT pg_temp.word_at(pg_temp.org_first(), o - 1) AS place,
                           pg_temp.word_at(pg_temp.org_second(), (o - 1) / 20) AS kind) k
CROSS JOIN LATERAL (SELECT k.place || ' ' || k.kind AS name, k.kind) x
UNION ALL
SELECT p.n + 800 + k, pg_temp.word_at(pg_temp.given_names(), k * 7), pg_temp.word_at(pg_temp.surnames(), k * 11), false
FROM gen_params p CROSS JOIN generate_series(1, 2000) k
UNION ALL
SELECT p.n + 2801, NULL, 'Commonwealth', true FROM gen_params p;
ANALYZE gen_plaintiff;

-- Defendants: about one in eight has contact details from enrichment, one in sixteen a
-- validated address.
INSERT INTO persons (id, given_name, surname, middle_name, generational_suffix, sex, race, phone, email,
                     street, city, state, zip, validated_street, validated_city, validated_state,
                     validated_zip, validated_zip4, address_validated, address_deliverable,
                     address_deliverability_status, docket_city, docket_state, docket_zip, is_organization)
SELECT g.id, g.given, g.surname,
       CASE WHEN g.r_middle < 0.6 THEN pg_temp.word(CASE WHEN g.male THEN pg_temp.male_names() ELSE pg_temp.female_names() END,
                                                     g.r_middle / 0.6) END,
       CASE WHEN g.r_extra < 0.03 THEN pg_temp.word(pg_temp.suffixes(), g.r_extra / 0.03) END,
       CASE WHEN g.male THEN 'Male' ELSE 'Female' END,
       pg_temp.word_at(pg_temp.races(), floor(g.r_extra * 97)::int),
       CASE WHEN g.r_enrich < 0.12 THEN '(' || (200 + g.id % 800) || ') 555-' || lpad((g.id % 10000)::text, 4, '0') END,
       CASE WHEN g.r_enrich < 0.10 THEN lower(g.given || '.' || g.surname) || (g.id % 100) || '@example.com' END,
       CASE WHEN g.r_enrich < 0.12 THEN a.street END,
       CASE WHEN g.r_enrich < 0.12 THEN a.city END,
       CASE WHEN g.r_enrich < 0.12 THEN 'PA' END,
       CASE WHEN g.r_enrich < 0.12 THEN a.zip END,
       CASE WHEN g.r_enrich < 0.06 THEN upper(a.street) END,
       CASE WHEN g.r_enrich < 0.06 THEN upper(a.city) END,
       CASE WHEN g.r_enrich < 0.06 THEN 'PA' END,
       CASE WHEN g.r_enrich < 0.06 THEN a.zip END,
       CASE WHEN g.r_enrich < 0.06 THEN lpad((g.id % 10000)::text, 4, '0') END,
       CASE WHEN g.r_enrich < 0.06 THEN true END,
       CASE WHEN g.r_enrich < 0.05 THEN true WHEN g.r_enrich < 0.06 THEN false END,
       CASE WHEN g.r_enrich < 0.05 THEN 'deliverable' WHEN g.r_enrich < 0.055 THEN 'suspect'
            WHEN g.r_enrich < 0.06 THEN 'undeliverable' END,
       CASE WHEN g.r_extra < 0.8 THEN a.city END,
       CASE WHEN g.r_extra < 0.8 THEN 'PA' END,
       CASE WHEN g.r_extra < 0.6 THEN a.zip END,
       false
FROM gen_lead g JOIN gen_courts c ON c.id = g.court
CROSS JOIN LATERAL (SELECT (1 + g.id % 2999) || ' ' || pg_temp.word_at(pg_temp.streets(), g.id) AS street,
                           replace(c.township, ' Twp', '') AS city, (15000 + c.id * 13)::text AS zip) a
UNION ALL
SELECT id, given, surname, NULL, NULL, NULL, NULL,
       CASE WHEN id % 3 = 0 THEN '(717) 555-' || lpad((id % 10000)::text, 4, '0') END,
       CASE WHEN id % 4 = 0 THEN 'office' || (id % 1000) || '@example.com' END,
       NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, is_organization
FROM gen_plaintiff;

INSERT INTO leads (id, docket_number, dnh, case_caption, case_type, case_status, filing_date, county, court_office,
                   otn, complaint_number, incident_number, primary_participant, dob, docket_sheet_url,
                   court_summary_url, defendant_id, plaintiff_id, defendant_attorney_id, plaintiff_attorney_id,
                   court_id, judge_id, primary_charge, charge_count, claim_amount, arresting_agency, township,
                   phase1_status)
SELECT g.id, x.docket,
       CASE WHEN g.r_extra < 0.3 THEN 'Y' WHEN g.r_extra < 0.5 THEN 'N' END,
       coalesce(pl.given || ' ', '') || pl.surname || ' v. ' || g.given || ' ' || g.surname,
       g.case_type, g.case_status, g.filed::text, c.county, c.office,
       CASE WHEN NOT g.civil THEN chr(65 + g.id % 26) || ' ' || lpad((g.id % 10000000)::text, 7, '0') || '-' || (g.id % 9) END,
       CASE WHEN NOT g.civil THEN 'C' || lpad((g.id::bigint * 7 % 100000000)::text, 8, '0') END,
       CASE WHEN NOT g.civil AND g.r_extra < 0.7 THEN 'PA' || lpad((g.id::bigint * 13 % 1000000000)::text, 10, '0') END,
       g.surname || ', ' || g.given,
       (g.filed - (18 * 365 + floor(g.r_middle * 50 * 365)::int))::text,
       'https://records.example.org/docket/' || x.docket,
       CASE WHEN NOT g.civil THEN 'https://records.example.org/summary/' || x.docket END,
       g.id, pl.id,
       CASE WHEN g.r_attorney < 0.35 THEN 1 + floor(g.r_attorney / 0.35 * 2999)::int END,
       CASE WHEN g.civil AND g.r_amount < 0.55 THEN 1 + (g.id * 31) % 3000 END,
       c.id,
       CASE WHEN g.r_judge < 0.92 THEN 1 + floor(g.r_judge / 0.92 * 249)::int END,
       s.description,
       CASE WHEN NOT g.civil THEN g.charges END,
       -- in cents, within what a magisterial district court hears
       CASE WHEN g.case_type = 'Civil' AND g.r_amount < 0.9 THEN round((20000 + g.r_amount / 0.9 * 1180000)::numeric)
            WHEN g.case_type = 'Landlord/Tenant' AND g.r_amount < 0.9 THEN round((50000 + g.r_amount * 850000)::numeric, -2)
       END,
       CASE WHEN NOT g.civil THEN CASE WHEN g.r_extra < 0.6 THEN c.township || ' Police Dept' ELSE 'State Police' END END,
       c.township, g.phase
FROM gen_lead g
CROSS JOIN gen_params p
JOIN gen_courts c ON c.id = g.court
LEFT JOIN gen_statute s ON s.id = g.statute
CROSS JOIN LATERAL (
  -- landlords (property managers, apartments, realty, housing authorities, holdings) or
  -- creditors (funding, credit services, auto finance, medical centers, credit unions)
  SELECT floor(power(g.r_plaintiff / 0.7, 2) * 400)::int AS spelling,
         CASE WHEN g.case_type = 'Landlord/Tenant' THEN ARRAY[0, 1, 2, 7, 8] ELSE ARRAY[3, 4, 5, 6, 9] END AS kinds) o
JOIN gen_plaintiff pl ON pl.id = p.n + CASE
  WHEN NOT g.civil THEN 2801
  WHEN g.r_plaintiff < 0.7 THEN 1 + (o.kinds[1 + o.spelling / 80] * 20 + o.spelling / 4 % 20) * 4 + o.spelling % 4
  ELSE 801 + floor((g.r_plaintiff - 0.7) / 0.3 * 1999)::int END
CROSS JOIN LATERAL (
  SELECT format('MJ-%s-%s-%s-%s', c.code,
                CASE g.case_type WHEN 'Criminal' THEN 'CR' WHEN 'Traffic' THEN 'TR' WHEN 'Civil' THEN 'CV'
                                 WHEN 'Landlord/Tenant' THEN 'LT' ELSE 'NT' END,
                lpad(g.id::text, 7, '0'), extract(year FROM g.filed)) AS docket) x;

-- Charges of the criminal, traffic and non-traffic cases, all from one incident: the first is
-- the lead charge, whose statute gives the primary charge; a traffic or non-traffic case has
-- only summary charges of other offences, a criminal one may add summary ones to its lead charge. A decided
-- case's charges share its disposition, but for some withdrawn in a plea or when held for court.
INSERT INTO lead_charges (id, lead_id, sequence_number, statute_id, grade, offense_date, disposition,
                          disposition_date, is_lead_charge)
SELECT g.id * 5 + k - 1, g.id, k, st.id, st.grade,
       (g.filed - g.id % 30)::text,
       CASE WHEN k > 1 AND d.disposition IN ('Guilty Plea', 'Held for Court') AND (g.id + k) % 3 = 0 THEN 'Withdrawn'
            ELSE d.disposition END,
       g.decided::text,
       k = 1
FROM gen_lead g
CROSS JOIN LATERAL (
  SELECT CASE WHEN g.decided IS NULL THEN NULL
              WHEN g.case_type = 'Criminal' THEN pg_temp.word_at(pg_temp.criminal_dispositions(), g.id)
              ELSE pg_temp.word_at(pg_temp.summary_dispositions(), g.id) END AS disposition) d
CROSS JOIN LATERAL generate_series(1, g.charges) k
JOIN gen_statute st ON st.id = CASE WHEN k = 1 THEN g.statute
                                    WHEN g.case_type = 'Traffic' THEN 1 + (g.statute - 1 + k * 11) % 450
                                    WHEN g.case_type = 'Non-Traffic' THEN 2401 + (g.statute - 2401 + k * 7) % 600
                                    ELSE 451 + (g.id * 17 + k * 101) % 2550 END
WHERE NOT g.civil;

-- The hearings of the case's course; a continued hearing is held again as the next one.
INSERT INTO calendar_events (id, lead_id, event_type, event_date, event_time, location, judge_name, status)
SELECT g.id * 4 + k - 1, g.id,
       CASE WHEN g.case_type = 'Criminal' THEN pg_temp.word_at(pg_temp.criminal_events(), e.stage)
            WHEN g.case_type IN ('Traffic', 'Non-Traffic') THEN pg_temp.word_at(pg_temp.summary_events(), e.stage)
            WHEN g.case_type = 'Civil' THEN 'Civil Hearing' ELSE 'Landlord/Tenant Hearing' END,
       e.day::text,
       pg_temp.word_at(pg_temp.times(), g.id + k),
       c.office || ' Courtroom ' || (1 + g.id % 2),
       CASE WHEN (g.id + k) % 4 = 0 AND j.surname IS NOT NULL THEN 'Hon. ' || j.surname END,
       CASE WHEN e.day IS NULL THEN NULL WHEN e.day > current_date THEN 'Scheduled'
            WHEN e.continued THEN 'Continued' ELSE 'Completed' END
FROM gen_lead g
JOIN gen_courts c ON c.id = g.court
LEFT JOIN judges j ON g.r_judge < 0.92 AND j.id = 1 + floor(g.r_judge / 0.92 * 249)::int
CROSS JOIN LATERAL generate_series(1, g.events) k
CROSS JOIN LATERAL (
  SELECT CASE k WHEN 1 THEN g.h1 WHEN 2 THEN g.h2 ELSE g.h3 END AS day,
         (k = 1 AND g.continued1) OR (k = 2 AND g.continued2) AS continued,
         k - 1 - (CASE WHEN k > 1 AND g.continued1 THEN 1 ELSE 0 END)
               - (CASE WHEN k > 2 AND g.continued2 THEN 1 ELSE 0 END) AS stage) e;

-- The docket in the order of the case's course, nothing dated after today: the complaint, the
-- summons (bail in a criminal case), each hearing scheduled and continued, and the decision.
INSERT INTO docket_entries (id, lead_id, filed_date, entry_text, filer, applies_to)
SELECT g.id * 10 + x.seq, g.id, x.day::text, x.entry, x.filer, g.surname || ', ' || g.given
FROM gen_lead g
CROSS JOIN LATERAL (SELECT CASE WHEN g.case_type = 'Criminal' THEN 0 ELSE least(1 + g.id % 3, current_date - g.filed) END
                             AS summons_after,
                           CASE WHEN g.decided IS NULL THEN NULL
                                WHEN g.case_type = 'Civil' OR g.case_type = 'Landlord/Tenant' THEN 'Judgment Entered'
                                WHEN g.case_type = 'Criminal' AND pg_temp.word_at(pg_temp.criminal_dispositions(), g.id) = 'Held for Court'
                                  THEN 'Case Transferred to Court of Common Pleas'
                                WHEN pg_temp.word_at(CASE WHEN g.case_type = 'Criminal' THEN pg_temp.criminal_dispositions()
                                                          ELSE pg_temp.summary_dispositions() END, g.id) LIKE 'Guilty%'
                                  THEN 'Fines and Costs Assessed'
                                ELSE 'Case Closed' END AS decision) w
CROSS JOIN LATERAL (VALUES
  (0, g.filed, 'Complaint Filed', CASE WHEN g.civil THEN 'Plaintiff' ELSE 'Arresting Officer' END),
  (1, g.filed + w.summons_after, CASE WHEN g.case_type = 'Criminal' THEN 'Bail Set' ELSE 'Summons Issued' END, 'Court'),
  (2, CASE WHEN g.h1 IS NOT NULL THEN g.filed + w.summons_after END, 'Hearing Scheduled', 'Court'),
  (3, CASE WHEN g.continued1 THEN g.h1 END, 'Continuance Granted',
      CASE WHEN g.id % 3 = 0 THEN 'Court' WHEN g.id % 3 = 1 THEN 'Defendant' WHEN g.civil THEN 'Plaintiff' ELSE 'Commonwealth' END),
  (4, CASE WHEN g.h2 IS NOT NULL THEN g.h1 END, 'Hearing Scheduled', 'Court'),
  (5, CASE WHEN g.continued2 THEN g.h2 END, 'Continuance Granted',
      CASE WHEN g.id % 3 = 1 THEN 'Court' WHEN g.id % 3 = 2 THEN 'Defendant' WHEN g.civil THEN 'Plaintiff' ELSE 'Commonwealth' END),
  (6, CASE WHEN g.h3 IS NOT NULL THEN g.h2 END, 'Hearing Scheduled', 'Court'),
  (7, g.decided, w.decision, 'Court'),
  (8, CASE WHEN g.id % 3 = 0 THEN g.decided + 3 END, 'Certified Copy Issued', 'Court'),
  (9, CASE WHEN g.case_type = 'Landlord/Tenant' AND g.id % 2 = 0 THEN g.decided + 11 END, 'Order for Possession Requested', 'Plaintiff')
) x (seq, day, entry, filer)
WHERE x.day <= current_date;

DO $$
DECLARE statement text;
BEGIN
  FOR statement IN SELECT restore_sql FROM gen_deferred ORDER BY step DESC LOOP EXECUTE statement; END LOOP;
END $$;

DROP TABLE gen_deferred, gen_params, gen_offense, gen_offense_n, gen_statute, gen_courts, gen_lead, gen_plaintiff;
DROP FUNCTION pg_temp.word(text[], float8), pg_temp.word_at(text[], bigint), pg_temp.male_names(), pg_temp.female_names(), pg_temp.surnames(), pg_temp.suffixes(), pg_temp.races(), pg_temp.counties(), pg_temp.townships(), pg_temp.streets(), pg_temp.org_first(), pg_temp.org_second(), pg_temp.criminal_events(), pg_temp.summary_events(), pg_temp.times(), pg_temp.criminal_dispositions(), pg_temp.summary_dispositions(), pg_temp.given_names();

ANALYZE persons, attorneys, judges, leads, calendar_events, statutes, lead_charges, docket_entries;
