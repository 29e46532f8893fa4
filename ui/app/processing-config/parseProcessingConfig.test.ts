import { describe, expect, it } from 'vitest';
import { parseProcessingConfig } from './parseProcessingConfig';

const syntaxMessage = (() => {
  try {
    JSON.parse('{"tool": ');
  } catch (failure) {
    return (failure as Error).message;
  }
  return '';
})();

describe('parseProcessingConfig', () => {
  it.each([
    ['a syntax error keeps the parser message', '{"tool": ', syntaxMessage],
    ['a number', '42', 'Invalid JSON format'],
    ['null', 'null', 'Invalid JSON format'],
    ['a list', '[{"tool": "hide"}]', 'Invalid JSON format'],
    ['no tool', '{"version": 1}', 'Missing tool identifier in config'],
    ['an empty tool', '{"tool": ""}', 'Missing tool identifier in config'],
  ])('%s', (_case, text, error) => {
    expect(parseProcessingConfig(text)).toEqual({ error });
  });

  it('accepts any record naming its tool', () => {
    expect(parseProcessingConfig('{"tool": "crop", "cropMode": "odd-even"}')).toEqual({
      config: { tool: 'crop', cropMode: 'odd-even' },
    });
  });
});
