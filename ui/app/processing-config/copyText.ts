/**
 * Puts text on the system clipboard. The asynchronous clipboard needs a secure context and
 * permission; where it is refused, the selection-based copy still works inside a click.
 */
export async function copyText(text: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
    return;
  } catch {
    // Fall through to the selection-based copy.
  }
  const scratch = document.createElement('textarea');
  scratch.value = text;
  scratch.setAttribute('readonly', '');
  scratch.style.position = 'fixed';
  scratch.style.opacity = '0';
  document.body.appendChild(scratch);
  try {
    scratch.select();
    document.execCommand('copy');
  } finally {
    scratch.remove();
  }
}
