#!/usr/bin/env python3
# Prints the rows of a table file as JSON lists of texts, read by readers that are not ours: the first
# worksheet of an .xlsx through openpyxl, a .csv in GBK through Python's csv module.
import csv
import json
import sys


def xlsx_rows(path):
    import openpyxl

    book = openpyxl.load_workbook(path, read_only=True, data_only=True)
    sheet = book.worksheets[0]
    return [["" if v is None else str(v) for v in row] for row in sheet.iter_rows(values_only=True)]


def csv_rows(path):
    with open(path, encoding="gbk", newline="") as f:
        return [row for row in csv.reader(f)]


path = sys.argv[1]
rows = xlsx_rows(path) if path.lower().endswith(".xlsx") else csv_rows(path)
json.dump(rows, sys.stdout, ensure_ascii=False)
