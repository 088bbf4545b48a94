#!/usr/bin/python3
"""Draws the pages that note_pages described (one JSON line per page) with reportlab, as a
PDF of the same texts in the same fonts at the same places: the yardstick of the readers'
benchmark (run.sh).
    reportlab_pages.py PAGES.jsonl OUT.pdf REGULAR.ttf BOLD.ttf"""
import json
import sys

from reportlab.lib.pagesizes import A4
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas


def main():
    pages, out, regular, bold = sys.argv[1:5]
    pdfmetrics.registerFont(TTFont("Regular", regular))
    pdfmetrics.registerFont(TTFont("Bold", bold))
    width, height = A4
    pdf = canvas.Canvas(out, pagesize=A4, pageCompression=1)
    with open(pages, encoding="utf-8") as lines:
        for line in lines:
            page = json.loads(line)
            for x, y, w, h in page["rects"]:
                pdf.rect(x, height - y - h, w, h, stroke=0, fill=1)
            for x, y, size, is_bold, scale, text, rule in page["texts"]:
                font = "Bold" if is_bold else "Regular"
                # A run of underscores in a fixed text is drawn as the rule it stands for.
                if rule and "_" * 2 in text:
                    start = text.index("__")
                    end = len(text) - len(text[start:].lstrip("_"))
                    left = x + pdfmetrics.stringWidth(text[:start], font, size) * scale
                    length = pdfmetrics.stringWidth(text[start:end], font, size) * scale
                    pdf.rect(left, height - y - size * 0.15, length, size * 0.07, stroke=0, fill=1)
                    pieces = [(x, text[:start]), (left + length, text[end:])]
                else:
                    pieces = [(x, text)]
                for at, piece in pieces:
                    if not piece.strip():
                        continue
                    shown = pdf.beginText(at, height - y)
                    shown.setFont(font, size)
                    shown.setHorizScale(scale * 100)
                    shown.textOut(piece)
                    pdf.drawText(shown)
            pdf.showPage()
    pdf.save()


if __name__ == "__main__":
    main()
