import { writeFile } from 'node:fs/promises';

export const LETTER = { width: 612, height: 792 };

/**
 * Writes a small valid PDF: one page per entry ({width, height, rotate?, cropBox?, content?,
 * text?}), each showing its text (by default "Page N") in Helvetica after the raw `content`
 * stream, if any; `cropBox` is [x0, y0, x1, y1]. `outline` lists bookmarks ({title, page}, page
 * 1-based) at one level.
 */
export async function writePdf(filePath, pages = [LETTER], { outline = [] } = {}) {
  await writeFile(filePath, pdfBytes(pages, { outline }));
  return filePath;
}

export function pdfBytes(pages, { outline = [] } = {}) {
  const objects = [];
  const add = (body) => {
    objects.push(body);
    return objects.length;
  };
  const catalog = add(null);
  const tree = add(null);
  const font = add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>');
  const kids = pages.map((page, index) => {
    const text = (page.text ?? `Page ${index + 1}`).replace(/[\\()]/g, '\\$&');
    const stream = `${page.content ?? ''} BT /F1 24 Tf 72 ${page.height - 96} Td (${text}) Tj ET`.trim();
    const content = add(`<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`);
    const rotate = page.rotate ? ` /Rotate ${page.rotate}` : '';
    const cropBox = page.cropBox ? ` /CropBox [${page.cropBox.join(' ')}]` : '';
    return add(
      `<< /Type /Page /Parent ${tree} 0 R /MediaBox [0 0 ${page.width} ${page.height}]${cropBox}${rotate}` +
        ` /Resources << /Font << /F1 ${font} 0 R >> >> /Contents ${content} 0 R >>`,
    );
  });
  let outlines = '';
  if (outline.length > 0) {
    const root = add(null);
    const items = outline.map(() => add(null));
    items.forEach((item, index) => {
      const { title, page } = outline[index];
      const prev = index > 0 ? ` /Prev ${items[index - 1]} 0 R` : '';
      const next = index + 1 < items.length ? ` /Next ${items[index + 1]} 0 R` : '';
      objects[item - 1] =
        `<< /Title (${title.replace(/[\\()]/g, '\\$&')}) /Parent ${root} 0 R /Dest [${kids[page - 1]} 0 R /Fit]${prev}${next} >>`;
    });
    objects[root - 1] = `<< /Type /Outlines /First ${items[0]} 0 R /Last ${items.at(-1)} 0 R /Count ${items.length} >>`;
    outlines = ` /Outlines ${root} 0 R`;
  }
  objects[catalog - 1] = `<< /Type /Catalog /Pages ${tree} 0 R${outlines} >>`;
  objects[tree - 1] = `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(' ')}] /Count ${kids.length} >>`;

  let out = '%PDF-1.4\n';
  const offsets = objects.map((body, index) => {
    const offset = out.length;
    out += `${index + 1} 0 obj\n${body}\nendobj\n`;
    return offset;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  out += offsets.map((offset) => `${String(offset).padStart(10, '0')} 00000 n \n`).join('');
  out += `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}
