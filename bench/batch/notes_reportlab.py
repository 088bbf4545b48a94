#!/usr/bin/python3
"""The pages of the command line's --pdf drawn by reportlab, for a side-by-side figure.

Reads the same CSV file and draws every row as the program lays out one note to an A4 page:
the framed band at 10 mm from the top left corner, its fixed wording in Liberation Sans 10 pt
(the heading bold 20 pt), the rules the data stands on, the fourteen data texts with the
figure, the words, the long due date and the date of issue, the font embedded as a subset
and the pages compressed. No fitting of long texts: reportlab is given the easier job.

Usage: notes_reportlab.py NOTAS.csv OUT.pdf
"""
import csv
import datetime
import sys

from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

FONT_DIR = "/usr/share/fonts/truetype/liberation2/"
pdfmetrics.registerFont(TTFont("LiberationSans", FONT_DIR + "LiberationSans-Regular.ttf"))
pdfmetrics.registerFont(TTFont("LiberationSans-Bold", FONT_DIR + "LiberationSans-Bold.ttf"))

PX = 0.75  # a design pixel in points
LEFT, TOP = 10 * mm, 10 * mm

# (left, top, text) in design pixels from the band's corner, and the rules (left, top, underscores).
FIXED = [(64, 96, "Nº"), (264, 96, "Vencimento,"), (344, 144, "R$"), (48, 176, "No dia"),
         (224, 176, "pagar por esta única via de nota promissória na praça de"), (48, 216, "a"),
         (48, 251, "inscrito no  CNPJ nº"), (528, 252, "ou à sua ordem a quantia de"),
         (520, 288, "em moeda corrente deste país."), (336, 360, "CPF / CNPJ:"), (48, 416, "Endereço:"),
         (624, 171, "/"), (119, 321, "/")]
RULES = [(48, 360, 38), (96, 96, 22), (96, 176, 17), (560, 176, 20), (64, 216, 90), (176, 251, 47),
         (48, 288, 65), (424, 360, 39), (368, 144, 23)]
DATA = {"numero": (128, 92), "vencimento": (344, 97), "vencimento2": (106, 171), "cidade": (568, 171),
        "emissor": (85, 212), "cnpj": (248, 247), "extenso": (59, 283), "cidade2": (56, 320),
        "estado": (128, 320), "issue": (192, 320), "emitente": (88, 384), "cpf": (439, 356),
        "endereco": (120, 416), "valor": (384, 140), "estado2": (632, 171)}

WEEKDAYS = ["segunda-feira", "terça-feira", "quarta-feira", "quinta-feira", "sexta-feira", "sábado", "domingo"]
MONTHS = ["janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho", "agosto", "setembro",
          "outubro", "novembro", "dezembro"]
UNITS = ["", "Um", "Dois", "Três", "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove"]
TEENS = ["Dez", "Onze", "Doze", "Treze", "Quatorze", "Quinze", "Dezesseis", "Dezessete", "Dezoito", "Dezenove"]
TENS = ["", "", "Vinte", "Trinta", "Quarenta", "Cinqüenta", "Sessenta", "Setenta", "Oitenta", "Noventa"]
HUNDREDS = ["", "Cento", "Duzentos", "Trezentos", "Quatrocentos", "Quinhentos", "Seiscentos", "Setecentos",
            "Oitocentos", "Novecentos"]


def group(n):
    if n == 100:
        return "Cem"
    words = []
    if n >= 100:
        words.append(HUNDREDS[n // 100])
    rest = n % 100
    if 10 <= rest < 20:
        words.append(TEENS[rest - 10])
    else:
        if rest >= 20:
            words.append(TENS[rest // 10])
        if rest % 10:
            words.append(UNITS[rest % 10])
    return " e ".join(words)


def in_words(cents):
    reais, centavos = divmod(cents, 100)
    thousands, units = divmod(reais, 1000)
    text = ""
    if thousands:
        text = group(thousands) + (" Mil Reais" if not units else " Mil, e ")
    if units:
        text += group(units) + (" Real" if reais == 1 else " Reais")
    if centavos:
        text += (", e " if text else "") + group(centavos) + (" Centavo." if centavos == 1 else " Centavos.")
    elif text:
        text += "."
    return text


def figure(cents):
    reais, centavos = divmod(cents, 100)
    return f"{reais:,}".replace(",", ".") + f",{centavos:02d}"


def long_date(text):
    day, month, year = (int(part) for part in text.split("/"))
    date = datetime.date(year, month, day)
    return f"{WEEKDAYS[date.weekday()]}, {date.day} de {MONTHS[date.month - 1]} de {date.year} "


def cents_of(text):
    whole, _, fraction = text.replace(".", "").partition(",")
    return int(whole) * 100 + int((fraction + "00")[:2])


def draw_note(pdf, row, issue):
    height = A4[1]
    pdf.setLineWidth(1)
    pdf.rect(LEFT, height - TOP - 467 * PX, 718 * PX, 467 * PX)
    pdf.line(LEFT, height - TOP - 24 * PX, LEFT + 718 * PX, height - TOP - 24 * PX)
    pdf.line(LEFT, height - TOP - 73 * PX, LEFT + 718 * PX, height - TOP - 73 * PX)
    pdf.setFont("LiberationSans-Bold", 20)
    for left, text in ((160, "====="), (248, "Nota Promissória"), (488, "=====")):
        pdf.drawString(LEFT + left * PX, height - TOP - 31 * PX - 18, text)
    pdf.setFont("LiberationSans", 10)
    underscore = pdfmetrics.stringWidth("_", "LiberationSans", 10)
    for left, top, count in RULES:
        y = height - TOP - top * PX - 12
        pdf.rect(LEFT + left * PX, y, count * underscore, 0.6, stroke=0, fill=1)
    for left, top, text in FIXED:
        pdf.drawString(LEFT + left * PX, height - TOP - top * PX - 10, text)
    cents = cents_of(row["valor"])
    due = long_date(row["vencimento"])
    texts = dict(numero=row["numero"], vencimento=due, vencimento2=due, cidade=row["cidade"],
                 cidade2=row["cidade"], estado=row["estado"], estado2=row["estado"], emissor=row["emissor"],
                 cnpj=row["cnpj"], emitente=row["emitente"], cpf=row["cpf"], extenso=in_words(cents),
                 valor=figure(cents), issue=issue,
                 endereco=", ".join(line.strip().rstrip(",;-") for line in row["endereco"].splitlines()))
    for name, (left, top) in DATA.items():
        pdf.drawString(LEFT + left * PX, height - TOP - top * PX - 10, texts[name])
    pdf.showPage()


def main():
    source, target = sys.argv[1], sys.argv[2]
    pdf = canvas.Canvas(target, pagesize=A4, pageCompression=1)
    issue = datetime.date.today().strftime("%d/%m/%Y")
    with open(source, newline="", encoding="utf-8-sig") as file:
        for row in csv.DictReader(file, delimiter=";"):
            draw_note(pdf, row, issue)
    pdf.save()


if __name__ == "__main__":
    main()
