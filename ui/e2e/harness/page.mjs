/**
 * Runs `body(bridge, arg)` in the page with its bridge client (see useApp().openWithClient)
 * and returns the outcome: `{value}`, or `{error, status}` as the client rejected.
 */
export function inPage(page, body, arg) {
  return page.evaluate(`(async (body, arg) => {
    try {
      return { value: await body(window.velloraBridge, arg) };
    } catch (error) {
      return { error: error.message, status: error.status };
    }
  })(${body.toString()}, ${JSON.stringify(arg ?? null)})`);
}
