// Injected into every frame before the interface runs: the page's alert and confirm show
// native dialogs through the host. confirm() cannot block the page here, so it returns a
// Promise of the answer (true for OK); callers await it.
(() => {
  const origin = 'vellora://app';
  const ask = async (operation, message) => {
    const response = await fetch(`${origin}/ipc/dialog/${operation}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ text: message === undefined ? '' : String(message) }),
    });
    const result = await response.json();
    if (!response.ok) throw new Error(result.error);
    return result;
  };
  window.alert = (message) => {
    ask('message', message).catch((error) => console.error('alert failed:', error));
  };
  window.confirm = (message) =>
    ask('confirm', message).then(
      (answer) => answer === true,
      (error) => {
        console.error('confirm failed:', error);
        return false;
      },
    );
})();
