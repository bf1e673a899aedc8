#!/usr/bin/env python3
"""Writes the recorded PxWeb answers of this folder (run from it; the files are committed).

Shapes as the two publishers' PxWeb API (version 1) answers: the metadata of a table (GET), the
data as JSON-stat 1 and as CSV (POST). SURS: table H287S, monthly and annual TOM by month.
Banka Slovenije: the archive I2_92S, items by month and year with a frequency variable.
The months that data/rates/TOM.csv holds carry exactly its values; every other figure is a
test value chosen to exercise the rules, not a publisher's figure."""
import calendar, csv, io, json, math

def conformal(m, y, mo):
    yd = 366 if calendar.isleap(y) else 365
    md = calendar.monthrange(y, mo)[1]
    v = ((1 + m / 100) ** (yd / md) - 1) * 100
    return math.floor(v * 100 + 0.5 + 1e-9) / 100

shipped = {}
for row in csv.DictReader(open('../../../../data/rates/TOM.csv'), delimiter=';'):
    y, m = int(row['TOM_OD'][:4]), int(row['TOM_OD'][5:7])
    shipped[(y, m)] = (float(row['TOM']), float(row['LSTOPNJA']))

def tom(y, m):
    if (y, m) in shipped: return shipped[(y, m)][0]
    if y < 1992: return 12.0
    if y < 1996: return round(max(0.5, 6.0 - (y - 1992) * 1.4 - m * 0.05), 1)
    if y < 2003: return round(0.9 - (y - 1996) * 0.08, 1)
    if y < 2009: return 0.3
    if y < 2022: return 0.2 if m % 3 else 0.1
    if y < 2025: return 0.8 if m % 2 else 0.7
    return 0.2

def annual(y, m):
    return shipped[(y, m)][1] if (y, m) in shipped else conformal(tom(y, m), y, m)

def months(y0, m0, y1, m1):
    y, m = y0, m0
    while (y, m) <= (y1, m1):
        yield y, m
        m += 1
        if m == 13: y, m = y + 1, 1

# ---- SURS H287S --------------------------------------------------------------------------
sm = list(months(2003, 7, 2026, 3))
codes = ['%dM%02d' % ym for ym in sm]
surs_meta = {"title": "Temeljna obrestna mera, Slovenija, mesečno", "variables": [
    {"code": "MESEC", "text": "MESEC", "values": codes, "valueTexts": codes, "time": True},
    {"code": "MERITVE", "text": "MERITVE", "values": ["1", "2"],
     "valueTexts": ["Mesečna temeljna obrestna mera (%)", "Letna temeljna obrestna mera (%)"]}]}
json.dump(surs_meta, open('surs-H287S-metapodatki.json', 'w'), ensure_ascii=False, indent=1)
values = []
for y, m in sm:
    values.append(tom(y, m))
    # one month that the Office published without its annual figure
    values.append(None if (y, m) == (2010, 6) else annual(y, m))
surs_js = {"dataset": {"dimension": {
    "MESEC": {"label": "MESEC", "category": {"index": {c: i for i, c in enumerate(codes)}, "label": {c: c for c in codes}}},
    "MERITVE": {"label": "MERITVE", "category": {"index": {"1": 0, "2": 1},
                "label": {"1": "Mesečna temeljna obrestna mera (%)", "2": "Letna temeljna obrestna mera (%)"}}},
    "id": ["MESEC", "MERITVE"], "size": [len(codes), 2], "role": {"time": ["MESEC"], "metric": ["MERITVE"]}},
    "label": "Temeljna obrestna mera, Slovenija, mesečno", "source": "Statistični urad RS",
    "updated": "2026-03-31T09:30:00Z", "value": values}}
open('surs-H287S.json', 'w').write(json.dumps(surs_js, ensure_ascii=False))
out = io.StringIO()
w = csv.writer(out, quoting=csv.QUOTE_NONNUMERIC, lineterminator='\r\n')
w.writerow(["MESEC", "Mesečna temeljna obrestna mera (%)", "Letna temeljna obrestna mera (%)"])
for i, (y, m) in enumerate(sm):
    a = values[2 * i + 1]
    w.writerow([codes[i], values[2 * i], ".." if a is None else a])
open('surs-H287S.csv', 'w', encoding='utf-8-sig', newline='').write(out.getvalue())

# ---- Banka Slovenije I2_92S --------------------------------------------------------------
bm = list(months(1991, 1, 2006, 12))
dates = []
for y in range(1991, 2007):
    dates.append(str(y))
    dates += ['%dM%02d' % (y, m) for m in range(1, 13)]
items = [("1", "SIONIA"), ("2", "Medbančni depoziti do 30 dni"), ("3", "Temeljna obrestna mera - mesečna (v %)"),
         ("4", "Temeljna obrestna mera - letna (v %)"), ("5", "Revalorizacijska stopnja R (v %)"),
         ("6", "Eskontna stopnja Banke Slovenije (v %)"), ("7", "Predpisana obrestna mera zamudnih obresti (v %)"),
         ("8", "Obrestna mera za lombardno posojilo (v %)")]
freq = [("M", "Mesečno"), ("L", "Letno")]
bsi_meta = {"title": "[Arhiv] Obrestne mere na denarnem trgu in revalorizacijske stopnje - stare serije do 31.12.2006",
            "variables": [
                {"code": "Datum", "text": "Datum", "values": dates, "valueTexts": dates, "time": True},
                {"code": "Frekvenca", "text": "Frekvenca", "values": [f[0] for f in freq], "valueTexts": [f[1] for f in freq]},
                {"code": "Postavke", "text": "Postavke", "values": [i[0] for i in items], "valueTexts": [i[1] for i in items]}]}
json.dump(bsi_meta, open('bsi-I2_92S-metapodatki.json', 'w'), ensure_ascii=False, indent=1)

def discount(y, m):
    if y < 1995: return None
    if y < 2002: return 10.0 if y < 1998 else (11.0 if y < 2000 else 8.0)
    return None

def bsi_value(code, fr, item):
    if fr == 'L' or 'M' not in code: return None  # the yearly averages are not read
    y, m = int(code[:4]), int(code[5:])
    if item == "3": return tom(y, m)
    if item == "4": return annual(y, m) if (y, m) >= (1995, 8) else None
    if item == "5": return round(tom(y, m) + 0.4, 1) if (1992, 1) <= (y, m) <= (1995, 8) else None
    if item == "6": return discount(y, m)
    if item == "7":
        if (1997, 1) <= (y, m) <= (2001, 12): return round(annual(y, m) + 1.8 * discount(y, m), 2)
        if (2003, 1) <= (y, m) <= (2003, 5): return round(annual(y, m) + 13.5, 2)
        if (2003, 7) <= (y, m): return 17.0 if y < 2005 else 15.5
        return None
    if item in ("1", "2", "8"): return 4.0
    return None

bvalues = [bsi_value(d, f[0], i[0]) for d in dates for f in freq for i in items]
bsi_js = {"dataset": {"dimension": {
    "Datum": {"label": "Datum", "category": {"index": {d: k for k, d in enumerate(dates)}, "label": {d: d for d in dates}}},
    "Frekvenca": {"label": "Frekvenca", "category": {"index": {f[0]: k for k, f in enumerate(freq)}, "label": dict(freq)}},
    "Postavke": {"label": "Postavke", "category": {"index": {i[0]: k for k, i in enumerate(items)}, "label": dict(items)}},
    "id": ["Datum", "Frekvenca", "Postavke"], "size": [len(dates), len(freq), len(items)], "role": {"time": ["Datum"]}},
    "label": bsi_meta["title"], "source": "Banka Slovenije", "updated": "2007-01-31T00:00:00Z", "value": bvalues}}
open('bsi-I2_92S.json', 'w').write(json.dumps(bsi_js, ensure_ascii=False))
# CSV: Datum and Frekvenca in rows, the items in columns, decimal comma and semicolons as the
# Slovenian pages write them
out = io.StringIO()
w = csv.writer(out, delimiter=';', quoting=csv.QUOTE_ALL, lineterminator='\r\n')
w.writerow(["Datum", "Frekvenca"] + [i[1] for i in items])
k = 0
for d in dates:
    for f in freq:
        row = [d, f[1]]
        for i in items:
            v = bvalues[k]; k += 1
            row.append('..' if v is None else ('%g' % v).replace('.', ','))
        w.writerow(row)
open('bsi-I2_92S.csv', 'w', encoding='utf-8', newline='').write(out.getvalue())

# ---- the same archive as two tables: TOM and R in one, the discount and default rates in another
def write_part(stem, keep, title, as_csv):
    its = [i for i in items if i[0] in keep]
    meta = {"title": title, "variables": [bsi_meta["variables"][0], bsi_meta["variables"][1],
            {"code": "Postavke", "text": "Postavke", "values": [i[0] for i in its], "valueTexts": [i[1] for i in its]}]}
    json.dump(meta, open(stem + '-metapodatki.json', 'w'), ensure_ascii=False, indent=1)
    vals = [bsi_value(d, f[0], i[0]) for d in dates for f in freq for i in its]
    if not as_csv:
        js = {"dataset": {"dimension": {
            "Datum": bsi_js["dataset"]["dimension"]["Datum"], "Frekvenca": bsi_js["dataset"]["dimension"]["Frekvenca"],
            "Postavke": {"label": "Postavke", "category": {"index": {i[0]: k for k, i in enumerate(its)}, "label": dict(its)}},
            "id": ["Datum", "Frekvenca", "Postavke"], "size": [len(dates), len(freq), len(its)], "role": {"time": ["Datum"]}},
            "label": title, "source": "Banka Slovenije", "updated": "2007-01-31T00:00:00Z", "value": vals}}
        open(stem + '.json', 'w').write(json.dumps(js, ensure_ascii=False))
        return
    out = io.StringIO()
    w = csv.writer(out, delimiter=';', quoting=csv.QUOTE_ALL, lineterminator='\r\n')
    w.writerow(["Datum", "Frekvenca"] + [i[1] for i in its])
    k = 0
    for d in dates:
        for f in freq:
            row = [d, f[1]]
            for i in its:
                v = vals[k]; k += 1
                row.append('..' if v is None else ('%g' % v).replace('.', ','))
            w.writerow(row)
    open(stem + '.csv', 'w', encoding='utf-8', newline='').write(out.getvalue())

write_part('bsi-del-tom-r', {"1", "2", "3", "4", "5", "8"}, "Obrestne mere na denarnem trgu in revalorizacijske stopnje", False)
write_part('bsi-del-zom', {"6", "7"}, "Eskontna stopnja in predpisana obrestna mera zamudnih obresti", False)
