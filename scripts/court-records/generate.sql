-- Fills the empty court-record tables (tests/fixtures/court-records-schema.sql) with synthetic
-- leads: the number of leads comes from the setting court_records.leads, filing dates lie in
-- the three years up to today, and the same number gives the same records on the same day.
-- Runs in one transaction, from psql (scripts/generate-court-records.sh) or as one script.
-- Person ids: defendants 1..N, then the plaintiffs. Charge, event and docket-entry ids are
-- derived from the lead id.

-- The statements are few and long: compiling them would cost more than it saves.
SET LOCAL jit = off;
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
CREATE FUNCTION pg_temp.criminal_events() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Preliminary Hearing','Preliminary Arraignment','Formal Arraignment','Status Conference'] $$;
CREATE FUNCTION pg_temp.traffic_events() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Summary Trial','Summary Appeal Hearing'] $$;
CREATE FUNCTION pg_temp.times() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['08:30','09:00','09:30','10:00','10:30','11:00','13:00','13:30','14:00','15:00'] $$;
CREATE FUNCTION pg_temp.crimes() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Theft by Unlawful Taking','Retail Theft','Receiving Stolen Property','Simple Assault','Aggravated Assault',
        'Harassment','Disorderly Conduct','Criminal Mischief','Criminal Trespass','Burglary',
        'Robbery','Possession of Controlled Substance','Possession with Intent to Deliver','Possession of Drug Paraphernalia','Public Drunkenness',
        'Terroristic Threats','Recklessly Endangering Another Person','Resisting Arrest','Forgery','Identity Theft',
        'Access Device Fraud','Bad Checks','Unauthorized Use of Motor Vehicle','Fleeing or Attempting to Elude Officer','Firearms Not to Be Carried without a License',
        'Stalking','Strangulation','Endangering Welfare of Children','Criminal Conspiracy','False Reports to Law Enforcement'] $$;
CREATE FUNCTION pg_temp.traffic_offenses() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Driving under the Influence','Driving While Operating Privilege Suspended','Speeding','Careless Driving','Reckless Driving',
        'Failure to Stop at Red Signal','Driving without a License','No Insurance','Accidents Involving Damage to Unattended Vehicle','Following Too Closely',
        'Failure to Yield','Improper Passing','Registration Suspended','Seat Belt Violation','Driving on Roadways Laned for Traffic'] $$;
CREATE FUNCTION pg_temp.qualifiers() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Generally','First Offense','Second Offense','Subsequent Offense','Bodily Injury',
        'Value over $2000','Value under $200','Motor Vehicle','Graded as Summary','Highest Rate of Alcohol'] $$;
CREATE FUNCTION pg_temp.entries() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Complaint Filed','Summons Issued','Hearing Scheduled','Bail Set','Continuance Granted',
        'Judgment Entered','Order for Possession Requested','Fines and Costs Assessed','Certified Copy Issued','Case Transferred'] $$;
CREATE FUNCTION pg_temp.dispositions() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$ SELECT ARRAY['Guilty Plea','Withdrawn','Dismissed','Held for Court','Not Guilty'] $$;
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

-- 600 traffic statutes (title 75), then 2400 criminal ones; about a third of those are felonies.
INSERT INTO statutes (id, full_code, description, severity_rank, is_felony)
SELECT s,
       CASE WHEN s <= 600 THEN '75 § ' || (1000 + s * 3)
            ELSE pg_temp.word_at(ARRAY['18', '35', '30', '34', '53'], s) || ' § ' || (100 + s) END
         || CASE WHEN s % 3 = 0 THEN '' ELSE ' §§ ' || chr(65 + s % 7) END,
       CASE WHEN s <= 600 THEN pg_temp.word_at(pg_temp.traffic_offenses(), s)
            ELSE pg_temp.word_at(pg_temp.crimes(), s) END || ' - ' || pg_temp.word_at(pg_temp.qualifiers(), s / 7),
       r.rank, s > 600 AND r.rank >= 7
FROM generate_series(1, 3000) s
CROSS JOIN LATERAL (SELECT CASE WHEN s <= 600 THEN 1 + (s * 7) % 4 ELSE 1 + (s * 13) % 10 END AS rank) r;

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

-- One row per lead with every random choice made once.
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
              WHEN r_type < 0.96 THEN 'Landlord/Tenant' ELSE 'Non-Traffic' END AS case_type
  FROM d
)
SELECT i AS id, case_type, case_type IN ('Civil', 'Landlord/Tenant') AS civil,
       1 + floor(r_court * 6 * cardinality(pg_temp.counties()))::int AS court,
       current_date - floor(r_day * 1096)::int AS filed,
       CASE WHEN r_status < 0.55 THEN 'Active' WHEN r_status < 0.85 THEN 'Closed'
            WHEN r_status < 0.97 THEN 'Inactive' ELSE 'Adjudicated' END AS case_status,
       CASE WHEN r_phase < 0.95 THEN 'complete' WHEN r_phase < 0.985 THEN 'pending' ELSE 'failed' END AS phase,
       r_sex < 0.7 AS male,
       CASE WHEN r_sex < 0.7 THEN pg_temp.word(pg_temp.male_names(), r_given)
            ELSE pg_temp.word(pg_temp.female_names(), r_given) END AS given,
       pg_temp.word(pg_temp.surnames(), r_surname) AS surname,
       CASE WHEN case_type = 'Traffic' THEN 1 + floor(r_statute * 600)::int ELSE 601 + floor(r_statute * 2400)::int END
         AS statute,
       1 + floor(r_charges * r_charges * 5)::int AS charges,
       CASE WHEN r_events < 0.2 THEN 0 WHEN r_events < 0.6 THEN 1 WHEN r_events < 0.9 THEN 2 ELSE 3 END AS events,
       r_middle, r_extra, r_plaintiff, r_attorney, r_judge, r_amount, r_enrich
FROM t;
ANALYZE gen_lead;

-- Plaintiffs after the defendants: 200 organizations in four spellings each (the first ones
-- file the most cases), 2000 private landlords and creditors, and the Commonwealth of the
-- criminal and traffic cases.
CREATE TEMP TABLE gen_plaintiff AS
SELECT p.n + (o - 1) * 4 + v + 1 AS id, NULL::text AS given,
       CASE v WHEN 0 THEN name || ' LLC' WHEN 1 THEN name || ', LLC' WHEN 2 THEN upper(name) || ' LLC'
              ELSE replace(replace(name, 'Management', 'Mgmt'), 'Apartments', 'Apts') || ' L.L.C.' END AS surname,
       true AS is_organization
FROM gen_params p CROSS JOIN generate_series(1, 200) o CROSS JOIN generate_series(0, 3) v
CROSS JOIN LATERAL (SELECT pg_temp.word_at(pg_temp.org_first(), o - 1) || ' '
                           || pg_temp.word_at(pg_temp.org_second(), (o - 1) / 20) AS name) x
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
       g.case_type, g.case_status, to_char(g.filed, 'YYYY-MM-DD'), c.county, c.office,
       CASE WHEN NOT g.civil THEN chr(65 + g.id % 26) || ' ' || lpad((g.id % 10000000)::text, 7, '0') || '-' || (g.id % 9) END,
       CASE WHEN NOT g.civil THEN 'C' || lpad((g.id::bigint * 7 % 100000000)::text, 8, '0') END,
       CASE WHEN NOT g.civil AND g.r_extra < 0.7 THEN 'PA' || lpad((g.id::bigint * 13 % 1000000000)::text, 10, '0') END,
       g.surname || ', ' || g.given,
       to_char(g.filed - (18 * 365 + floor(g.r_middle * 50 * 365)::int), 'YYYY-MM-DD'),
       'https://records.example.org/docket/' || x.docket,
       CASE WHEN NOT g.civil THEN 'https://records.example.org/summary/' || x.docket END,
       g.id, pl.id,
       CASE WHEN g.r_attorney < 0.35 THEN 1 + floor(g.r_attorney / 0.35 * 2999)::int END,
       CASE WHEN g.civil AND g.r_amount < 0.55 THEN 1 + (g.id * 31) % 3000 END,
       c.id,
       CASE WHEN g.r_judge < 0.92 THEN 1 + floor(g.r_judge / 0.92 * 249)::int END,
       CASE WHEN NOT g.civil THEN s.description END,
       CASE WHEN NOT g.civil THEN g.charges END,
       CASE WHEN g.case_type = 'Civil' AND g.r_amount < 0.9 THEN round((20000 + g.r_amount * 2500000)::numeric)
            WHEN g.case_type = 'Landlord/Tenant' AND g.r_amount < 0.9 THEN round((50000 + g.r_amount * 850000)::numeric, -2)
       END,
       CASE WHEN NOT g.civil THEN CASE WHEN g.r_extra < 0.6 THEN c.township || ' Police Dept' ELSE 'State Police' END END,
       c.township, g.phase
FROM gen_lead g
CROSS JOIN gen_params p
JOIN gen_courts c ON c.id = g.court
JOIN statutes s ON s.id = g.statute
JOIN gen_plaintiff pl ON pl.id = p.n + CASE
  WHEN NOT g.civil THEN 2801
  WHEN g.r_plaintiff < 0.7 THEN 1 + floor(power(g.r_plaintiff / 0.7, 2) * 799)::int
  ELSE 801 + floor((g.r_plaintiff - 0.7) / 0.3 * 1999)::int END
CROSS JOIN LATERAL (
  SELECT format('MJ-%s-%s-%s-%s', c.code,
                CASE g.case_type WHEN 'Criminal' THEN 'CR' WHEN 'Traffic' THEN 'TR' WHEN 'Civil' THEN 'CV'
                                 WHEN 'Landlord/Tenant' THEN 'LT' ELSE 'NT' END,
                lpad(g.id::text, 7, '0'), to_char(g.filed, 'YYYY')) AS docket) x;

-- Charges of the criminal, traffic and non-traffic cases; the first is the lead charge, whose
-- statute gives the primary charge.
INSERT INTO lead_charges (id, lead_id, sequence_number, statute_id, grade, offense_date, disposition,
                          disposition_date, is_lead_charge)
SELECT g.id * 5 + k - 1, g.id, k, st.id,
       CASE WHEN st.is_felony THEN 'F' || (1 + (g.id + k) % 3)
            WHEN g.case_type = 'Traffic' OR st.severity_rank <= 2 THEN 'S'
            ELSE 'M' || (1 + (g.id + k) % 3) END,
       to_char(g.filed - (g.id + k) % 30, 'YYYY-MM-DD'),
       CASE WHEN g.case_status <> 'Active' THEN pg_temp.word_at(pg_temp.dispositions(), g.id + k) END,
       CASE WHEN g.case_status <> 'Active' THEN to_char(g.filed + 20 + (g.id * k) % 90, 'YYYY-MM-DD') END,
       k = 1
FROM gen_lead g
CROSS JOIN LATERAL generate_series(1, g.charges) k
JOIN statutes st ON st.id = CASE WHEN k = 1 THEN g.statute
                                 WHEN g.case_type = 'Traffic' THEN 1 + (g.id * 17 + k * 101) % 600
                                 ELSE 601 + (g.id * 17 + k * 101) % 2400 END
WHERE NOT g.civil;

-- Up to three hearings a lead, some already held; about one in thirty is not dated yet.
INSERT INTO calendar_events (id, lead_id, event_type, event_date, event_time, location, judge_name, status)
SELECT g.id * 4 + k - 1, g.id,
       CASE WHEN g.case_type IN ('Criminal', 'Non-Traffic') THEN pg_temp.word_at(pg_temp.criminal_events(), k - 1)
            WHEN g.case_type = 'Traffic' THEN pg_temp.word_at(pg_temp.traffic_events(), k - 1)
            WHEN g.case_type = 'Civil' THEN 'Civil Hearing' ELSE 'Landlord/Tenant Hearing' END,
       to_char(e.day, 'YYYY-MM-DD'),
       pg_temp.word_at(pg_temp.times(), g.id + k),
       c.office || ' Courtroom ' || (1 + g.id % 2),
       CASE WHEN (g.id + k) % 4 = 0 THEN j.honorific_prefix || ' ' || j.surname END,
       CASE WHEN e.day IS NULL THEN NULL WHEN e.day >= current_date THEN 'Scheduled'
            WHEN (g.id + k) % 10 = 0 THEN 'Continued' ELSE 'Completed' END
FROM gen_lead g
JOIN gen_courts c ON c.id = g.court
LEFT JOIN judges j ON j.id = 1 + g.id % 250
CROSS JOIN LATERAL generate_series(1, g.events) k
CROSS JOIN LATERAL (SELECT CASE WHEN (g.id * 7 + k) % 30 = 0 THEN NULL
                                ELSE g.filed + 10 + (k - 1) * 30 + g.id % 20 END AS day) e;

INSERT INTO docket_entries (id, lead_id, filed_date, entry_text, filer, applies_to)
SELECT g.id * 4 + k - 1, g.id, to_char(g.filed + (k - 1) * 12 + g.id % 7, 'YYYY-MM-DD'),
       CASE WHEN k = 1 THEN 'Complaint Filed' ELSE pg_temp.word_at(pg_temp.entries(), g.id * k) END,
       CASE WHEN k = 1 AND g.civil THEN 'Plaintiff' WHEN k = 1 THEN 'Arresting Officer'
            WHEN (g.id + k) % 3 = 0 THEN 'Defendant' ELSE 'Court' END,
       g.surname || ', ' || g.given
FROM gen_lead g
CROSS JOIN LATERAL generate_series(1, 1 + g.id % 4) k;

DO $$
DECLARE statement text;
BEGIN
  FOR statement IN SELECT restore_sql FROM gen_deferred ORDER BY step DESC LOOP EXECUTE statement; END LOOP;
END $$;

DROP TABLE gen_deferred, gen_params, gen_courts, gen_lead, gen_plaintiff;
DROP FUNCTION pg_temp.word(text[], float8), pg_temp.word_at(text[], bigint), pg_temp.male_names(), pg_temp.female_names(), pg_temp.surnames(), pg_temp.suffixes(), pg_temp.races(), pg_temp.counties(), pg_temp.townships(), pg_temp.streets(), pg_temp.org_first(), pg_temp.org_second(), pg_temp.criminal_events(), pg_temp.traffic_events(), pg_temp.times(), pg_temp.crimes(), pg_temp.traffic_offenses(), pg_temp.qualifiers(), pg_temp.entries(), pg_temp.dispositions(), pg_temp.given_names();

ANALYZE persons, attorneys, judges, leads, calendar_events, statutes, lead_charges, docket_entries;
